#include "motion/kernel/path.h"

#include "motion/core/system.h"
#include "motion/kernel/blend.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/spindle_feed.h"
#include "motion/kernel/transforms.h"

namespace motion {
namespace {

// Where the program coordinates are not the axes', the path's leverage is carried through the transform at points
// along it: enough of them that a transform which bends across the path is seen wherever it is steep.
constexpr int kTransformSamples = 32;

// What the axes may move at a point for a unit along the path. A straight path has one direction there, which the
// transform's derivative takes exactly; on a curve each slot may move by up to its leverage, either way, so its share
// of each axis is added without its sign.
Coordinates AxisSharesAt(const CMotionGroup& group, const _SEGMENT_RECORD& segment, const _POSITION_RECORD& at,
                         const Coordinates& leverage) {
  Coordinates shares{}, rates;
  const auto add = [&](const Coordinates& way, double weight) {
    if (!AxisRates(group, at, way, rates)) return;  // the path fails there as it runs
    for (int axis = 0; axis < kSlots; ++axis) shares[axis] += std::abs(rates[axis]) * weight;
  };
  if (segment.kind->straight) {
    add(segment.direction, 1);
    return shares;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    Coordinates along{};
    along[slot] = 1;
    if (leverage[slot] > 0) add(along, leverage[slot]);
  }
  return shares;
}

Coordinates AxisLeverage(CMotionGroup& group, const _SEGMENT_RECORD& segment, const Coordinates& leverage) {
  if (segment.kind->space == Space::kAxis || !HasInverseTransform()) return leverage;
  Coordinates most{}, point;
  _POSITION_RECORD at = segment.start;
  for (int sample = 0; sample <= kTransformSamples; ++sample) {
    if (!PathPointAt(group, segment, segment.motion.length * sample / kTransformSamples, point)) continue;
    std::ranges::copy(point, at.program);
    const Coordinates shares = AxisSharesAt(group, segment, at, leverage);
    for (int axis = 0; axis < kSlots; ++axis) most[axis] = std::max(most[axis], shares[axis]);
  }
  return most;
}

}  // namespace

// An axis that moves `leverage` units for a unit along the path reaches its top speed at top / leverage.
double TopPathSpeed(CMotionGroup& group, const _SEGMENT_RECORD& segment) {
  const std::optional<Coordinates> leverage = segment.kind->leverage(segment);
  if (!leverage) return INFINITY;
  const Coordinates onAxes = AxisLeverage(group, segment, *leverage);
  double top = INFINITY;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (onAxes[slot] > 0) top = std::min(top, group.speedLimits[slot] / onAxes[slot]);
  }
  return top;
}

namespace {

bool HasTargets(const _SEGMENT_RECORD& segment) { return !IsCustomCode(segment.command.code); }

TickResult Fail(CMotionGroup& group) {
  if (group.error == kNoKernelError) group.error = group.segment.kind->failure;
  return NOTHING_DONE;
}

// A path in program coordinates cannot continue from just anywhere: a curve would lose its shape, and a line, whose
// feed is measured in x, y, z, could drive u, v, w far beyond their speed. If the handwheel has moved the group since
// the hold, the path is parked and a line through all six axes leads back to it. True when it does.
bool RejoinIfDisplaced(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  Coordinates way;
  double squares = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    way[slot] = segment.heldAt[slot] - group.position.program[slot];
    squares += way[slot] * way[slot];
  }
  const double length = std::sqrt(squares);
  if (length < kNegligible) return false;
  group.parked = segment;
  segment.kind = &kLinePath;
  segment.command.code = CMD_LINE;
  segment.command.target = segment.heldAt;
  segment.command.extra = group.position.extra;
  segment.start = group.position;
  segment.motion = {.length = length};
  for (int slot = 0; slot < kSlots; ++slot) segment.direction[slot] = way[slot] / length;
  return true;
}

Geometry BuildSegment(CMotionGroup& group, const PathKind& kind) {
  _SEGMENT_RECORD& segment = group.segment;
  if (std::exchange(group.newCommand, false)) {
    segment = {.kind = &kind, .command = group.command, .start = group.position};
    return kind.build(group, segment);
  }
  segment.resumed = true;
  if (group.parked) segment = *std::exchange(group.parked, std::nullopt);
  if (kind.space == Space::kProgram && RejoinIfDisplaced(group)) return Geometry::kBuilt;
  if (kind.straight) {
    segment.start = group.position;
    segment.motion = {};
    return kind.build(group, segment);
  }
  return segment.motion.Remaining() < kNegligible ? Geometry::kEmpty : Geometry::kBuilt;
}

// Plans a new command, or the rest of a held one. False when there is nothing to run in this tick.
bool StartSegment(CMotionGroup& group, const PathKind& kind) {
  if (!PrepareSmoothing(group, group.command.accTicks)) return false;
  const Geometry geometry = BuildSegment(group, kind);
  if (geometry == Geometry::kInvalid && kind.failure != kNoKernelError)
    Fail(group);
  else if (geometry != Geometry::kBuilt)
    group.FinishCommand();  // nothing to travel, or a kind that skips bad shapes
  if (geometry != Geometry::kBuilt) return false;

  _SEGMENT_RECORD& segment = group.segment;
  segment.motion.giveWay = false;
  PlanSegment(group, segment, segment.command.initialSpeed, segment.command.accTicks);
  segment.motion.EnterMotionPhase(PHASE_ACCEL, GetCyclePeriod());
  group.spindleFeed.followed.reset();
  group.atRest = false;
  return true;
}

// Makes the point where a deceleration from here ends the segment's end.
void CutSegment(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  PhaseMachine& motion = segment.motion;
  const double end = std::min(motion.travelled + motion.plan.decelDistance, motion.length);
  if (Coordinates point; HasTargets(segment) && PathPointAt(group, segment, end, point)) segment.command.target = point;
  motion.length = end;
  motion.giveWay = false;
}

// Brings the phase machine to the phase that this tick belongs to. A blend makes the next command the running one.
void StepMotionPhase(CMotionGroup& group) {
  const bool holding = group.state != GroupState::kRunning;
  PhaseMachine& motion = group.segment.motion;
  while (motion.IsBrakingDue(holding, GetCyclePeriod())) {
    if (holding) {
      motion.PlanStop(GetCyclePeriod());
    } else if (motion.giveWay) {
      motion.PlanGiveWay(GetCyclePeriod());
    }
    if (motion.giveWay) CutSegment(group);
    const bool blends = !holding && group.blending && !group.parked && PlanBlend(group);
    if (!blends) motion.EnterMotionPhase(PHASE_DECEL, GetCyclePeriod());
  }
}

TickResult EndSegment(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  const bool arrived = group.state == GroupState::kRunning;
  segment.motion.phase = PHASE_IDLE;
  group.atRest = true;
  group.last = group.position;
  if (arrived && HasTargets(segment)) {
    if (segment.kind->space == Space::kProgram) group.position.extra = segment.command.extra;
    UpdatePathPosition(group, segment.kind->space, segment.command.target);
  }
  if (!arrived) std::ranges::copy(group.position.program, segment.heldAt.begin());
  if (arrived && !group.parked) group.FinishCommand();
  return arrived ? SEGMENT_END_RUNNING : SEGMENT_END_STOPPED;
}

TickResult AdvanceSegment(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  PhaseMachine& motion = segment.motion;
  const double period = GetCyclePeriod();
  Coordinates point;
  if (motion.phase == PHASE_BLEND) {
    if (!BlendPointAt(group, motion.AdvanceClock(period), point)) return Fail(group);
    UpdatePathPosition(group, segment.kind->space, point);
    return segment.blend.kind;
  }
  const std::optional<double> step =
      FollowsSpindle(group) && motion.phase == PHASE_CONST ? SpindleClockStep(group) : period;
  if (!step) return NOTHING_DONE;
  motion.Advance(*step, period);
  if (!PathPointAt(group, segment, motion.travelled, point)) return Fail(group);
  UpdatePathPosition(group, segment.kind->space, point);
  return ResultOf(motion.phase);
}

}  // namespace

TickResult RunPathSegment(CMotionGroup& group, const PathKind& kind) {
  if (group.segment.motion.phase == PHASE_IDLE && !StartSegment(group, kind)) return NOTHING_DONE;
  StepMotionPhase(group);
  return group.segment.motion.HasStopped() ? EndSegment(group) : AdvanceSegment(group);
}

void MakeTargetsAbsolute(_COMMAND_RECORD& command, const double* start) {
  const bool absolute = command.flags & CMDF_ABSOLUTE;
  for (int slot = 0; slot < kSlots; ++slot) {
    double& target = command.target[slot];
    target = !HasSlot(command.flags, slot) ? start[slot] : absolute ? target : start[slot] + target;
  }
  command.flags |= CMDF_ABSOLUTE;
}

double PathFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment) {
  return std::min(segment.kind->feed(group, segment), segment.topSpeed);
}

double ScaledFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment) {
  return std::min(group.speedRatio * (group.overrideRate * segment.command.speed), group.feedLimit);
}

Ramps PlannedRamps(const CMotionGroup& group, const _COMMAND_RECORD& command, int32_t accTicks) {
  const double period = GetCyclePeriod();
  return group.HasRampsAfterIpo() ? Ramps{} : Ramps{accTicks * period, command.decTicks * period};
}

void PlanMotion(const CMotionGroup& group, PhaseMachine& motion, const _COMMAND_RECORD& command, double startSpeed,
                double feed, int32_t accTicks) {
  const double period = GetCyclePeriod();
  motion.plan = FitProfile(motion.Remaining(), startSpeed, feed, PlannedRamps(group, command, accTicks), period);
  motion.plan.ramps.deceleration = command.decTicks * period;
  motion.speed = motion.plan.startSpeed;
  motion.accCurve = command.accCurve;
  motion.decCurve = command.decCurve;
}

void PlanSegment(CMotionGroup& group, _SEGMENT_RECORD& segment, double startSpeed, int32_t accTicks) {
  segment.topSpeed = TopPathSpeed(group, segment);
  const double asked = segment.kind->feed(group, segment), feed = std::min(asked, segment.topSpeed);
  if (feed < asked) startSpeed *= feed / asked;
  startSpeed = std::min(startSpeed, segment.topSpeed);
  const double rampTime = PlannedRamps(group, segment.command, accTicks).acceleration;
  startSpeed = LimitStartSpeed(segment.motion.Remaining(), startSpeed, rampTime);
  PlanMotion(group, segment.motion, segment.command, startSpeed, feed, accTicks);
}

bool PrepareSmoothing(CMotionGroup& group, int32_t accTicks) {
  if (!group.HasRampsAfterIpo() || group.hw.smoother.HasLength(accTicks)) return true;
  if (group.hw.HasUnsentOutput()) return false;
  group.hw.smoother.SetSmoothingLength(accTicks);
  return true;
}

bool PathPointAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, Coordinates& point) {
  if (!segment.kind->pointAt(group, segment, distance, point)) return false;
  const double* start = PartOf(segment.start, segment.kind->space);
  for (int slot = 0; slot < kSlots; ++slot) point[slot] += start[slot];
  if (distance >= segment.motion.length && HasTargets(segment)) point = segment.command.target;
  return true;
}

}  // namespace motion
