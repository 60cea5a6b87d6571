#include "motion/kernel/blend.h"

#include <span>

#include "motion/core/system.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/path.h"
#include "motion/kernel/transforms.h"

namespace motion {
namespace {

constexpr double kSpeedTolerance = 1e-9;  // of a top speed: what rounding may add

struct BlendRule {
  _COMMAND_CODE from, to;
  _BLEND_KIND kind;
  const PathKind* path;  // of the next command
  bool keepsOwnRamp;     // the next command accelerates in about its own time, not in the time of the deceleration
};

constexpr BlendRule BLEND_KIND_TABLE[] = {
    {CMD_SYNC_PTP, CMD_SYNC_PTP, BLEND_SYNCPTP_SYNCPTP, &kSyncPtPPath, true},
    {CMD_LINE, CMD_LINE, BLEND_LINE_LINE, &kLinePath, true},
    {CMD_ARC, CMD_LINE, BLEND_ARC_LINE, &kLinePath, false},
    {CMD_LINE, CMD_ARC, BLEND_LINE_ARC, &kArcPath, false},
    {CMD_ARC, CMD_ARC, BLEND_ARC_ARC, &kArcPath, false},
    {CMD_CUSTOM_EX, CMD_CUSTOM_EX, BLEND_CUSTOM_CUSTOM, &kCustomPath, true},
    {CMD_SYNC_PTP, CMD_CUSTOM_EX, BLEND_SYNCPTP_CUSTOM, &kCustomPath, true},
};

bool IsStraightBlend(_BLEND_KIND kind) { return kind == BLEND_SYNCPTP_SYNCPTP || kind == BLEND_LINE_LINE; }

const BlendRule* FindRule(_COMMAND_CODE from, _COMMAND_CODE to) {
  const auto rule =
      std::ranges::find_if(BLEND_KIND_TABLE, [&](const BlendRule& r) { return r.from == from && r.to == to; });
  return rule != std::end(BLEND_KIND_TABLE) ? rule : nullptr;
}

bool Agrees(const CMotionGroup& group, const _COMMAND_RECORD& command, _CUSTOM_BLEND_PROC CustomProcedures::*which) {
  if (!IsCustomCode(command.code)) return true;
  const _CUSTOM_BLEND_PROC procedure = command.custom.*which;
  return procedure && procedure(group.Index(), command.index, command.userData);
}

// Ramps of very different lengths would make the curve overshoot, so the acceleration is held within 2/3 and 3/2 of
// the deceleration. Their sum is made even, since the blend lasts half of it.
int32_t BlendRampTicks(int32_t accTicks, int32_t decTicks) {
  const int32_t most = decTicks + decTicks / 2;
  const int32_t ticks = std::clamp(accTicks, (2 * decTicks + 2) / 3, most);
  return (ticks + decTicks) % 2 == 0 ? ticks : ticks < most ? ticks + 1 : ticks - 1;
}

bool FindCorner(CMotionGroup& group, _POSITION_RECORD& corner) {
  const _SEGMENT_RECORD& segment = group.segment;
  Coordinates end = segment.command.target;
  if (IsCustomCode(segment.command.code) && !PathPointAt(group, segment, segment.motion.length, end)) return false;
  corner = group.position;
  return PlacePosition(group, corner, segment.kind->space, end);
}

// The way that a path would cover over `reach`, forward or backward, if it went straight on from `distance`.
bool TangentAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, double reach, Coordinates& way) {
  constexpr double kProbe = 1e-6;  // of the reach
  Coordinates here;
  if (!segment.kind->pointAt(group, segment, distance, here) ||
      !segment.kind->pointAt(group, segment, distance + reach * kProbe, way)) {
    return false;
  }
  for (int slot = 0; slot < kSlots; ++slot) way[slot] = (way[slot] - here[slot]) / kProbe;
  return true;
}

// A cubic curve from the present position to the end of the next segment's acceleration, which leaves the one and
// joins the other with their velocities.
bool ComputeBlendControlPoints(CMotionGroup& group, _SEGMENT_RECORD& next) {
  const _SEGMENT_RECORD& old = group.segment;
  auto& [first, second, third, fourth] = next.blend.points;
  const double joinAt = std::min(next.motion.plan.rampDistance, next.motion.length);
  Coordinates leaving, joining;
  for (int slot = 0; slot < kSlots; ++slot) leaving[slot] = next.start.program[slot] - first[slot];
  if (!old.kind->straight && !TangentAt(group, old, old.motion.travelled, old.motion.Remaining(), leaving))
    return false;
  if (!TangentAt(group, next, joinAt, -joinAt, joining) || !PathPointAt(group, next, joinAt, fourth)) return false;

  // Each tangent is the way of half a ramp time; a control point lies a third of the blend's time away.
  const double handle = (next.blend.outgoingHalf + next.blend.incomingHalf) / 3;
  for (int slot = 0; slot < kSlots; ++slot) {
    second[slot] = first[slot] + leaving[slot] * handle / next.blend.outgoingHalf;
    third[slot] = fourth[slot] + joining[slot] * handle / next.blend.incomingHalf;
  }
  return true;
}

// Relative to the first point, so that a slot which does not move stays exactly where it is.
void EvalBlendCurve(const Blend& blend, double r, Coordinates& point) {
  const double q = 1 - r;
  const auto& [first, second, third, fourth] = blend.points;
  for (int slot = 0; slot < kSlots; ++slot) {
    const double from = first[slot];
    point[slot] = from + 3 * r * q * q * (second[slot] - from) + 3 * r * r * q * (third[slot] - from) +
                  r * r * r * (fourth[slot] - from);
  }
}

// The curve's velocity over its time is 3 ((1-r)^2 a + 2 r (1-r) b + r^2 c) for the legs a, b, c of its control
// polygon: a quadratic in r for each slot, whose largest magnitude lies at an end or at its vertex. The middle leg is
// what the corner leaves over, and may well be longer than the other two.
struct Legs {
  Coordinates a, b, c;
  double seconds;  // the curve's time
};

Legs LegsOf(const Blend& blend) {
  const auto& points = blend.points;
  Legs legs{.seconds = (blend.outgoingHalf + blend.incomingHalf) * kSecondsPerMs};
  for (int slot = 0; slot < kSlots; ++slot) {
    legs.a[slot] = points[1][slot] - points[0][slot];
    legs.b[slot] = points[2][slot] - points[1][slot];
    legs.c[slot] = points[3][slot] - points[2][slot];
  }
  return legs;
}

// In units/s.
double SpeedAt(const Legs& legs, int slot, double r) {
  return 3 * ((1 - r) * (1 - r) * legs.a[slot] + 2 * r * (1 - r) * legs.b[slot] + r * r * legs.c[slot]) / legs.seconds;
}

// Where a slot's speed peaks inside the curve, if it does.
std::optional<double> VertexOf(const Legs& legs, int slot) {
  const double a = legs.a[slot], b = legs.b[slot], c = legs.c[slot], bend = a - 2 * b + c;
  if (bend == 0) return std::nullopt;
  const double r = (a - b) / bend;
  return r > 0 && r < 1 ? std::optional(r) : std::nullopt;
}

// Under a kinematic transform the axes move by the inverse transform's derivative along the curve, which is taken at
// its ends, at the vertices of its slots and at points between, as the paths themselves are.
bool KeepsTopSpeedsOnAxes(const CMotionGroup& group, const _SEGMENT_RECORD& next, const Legs& legs) {
  constexpr int kSamples = 32;
  std::array<double, kSamples + 1 + kSlots> ratios;
  size_t count = 0;
  for (int sample = 0; sample <= kSamples; ++sample) ratios[count++] = static_cast<double>(sample) / kSamples;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (const std::optional<double> vertex = VertexOf(legs, slot)) ratios[count++] = *vertex;
  }
  _POSITION_RECORD at = next.start;
  for (const double r : std::span(ratios).first(count)) {
    Coordinates point, velocity, rates;
    EvalBlendCurve(next.blend, r, point);
    std::ranges::copy(point, at.program);
    double squares = 0;
    for (int slot = 0; slot < kSlots; ++slot) squares += (velocity[slot] = SpeedAt(legs, slot, r)) * velocity[slot];
    const double speed = std::sqrt(squares);
    if (speed == 0) continue;
    for (double& part : velocity) part /= speed;
    if (!AxisRates(group, at, velocity, rates)) return false;
    for (int axis = 0; axis < kSlots; ++axis) {
      if (std::abs(rates[axis]) * speed > group.speedLimits[axis] * (1 + kSpeedTolerance)) return false;
    }
  }
  return true;
}

// Each of the two paths keeps its axes within their top speeds, but a curve that cuts a tight corner may not: such a
// corner is not blended, and the group stops there. A curve that a custom path's own procedure gives is the caller's.
bool KeepsTopSpeeds(const CMotionGroup& group, const _SEGMENT_RECORD& next) {
  const Legs legs = LegsOf(next.blend);
  if (next.kind->space == Space::kProgram && HasInverseTransform()) return KeepsTopSpeedsOnAxes(group, next, legs);
  for (int slot = 0; slot < kSlots; ++slot) {
    double most = std::max(std::abs(SpeedAt(legs, slot, 0)), std::abs(SpeedAt(legs, slot, 1)));
    if (const std::optional<double> vertex = VertexOf(legs, slot))
      most = std::max(most, std::abs(SpeedAt(legs, slot, *vertex)));
    if (most > group.speedLimits[slot] * (1 + kSpeedTolerance)) return false;
  }
  return true;
}

// The next segment is planned from rest, whatever its initial speed: the blend ends where that ramp would.
bool PlanTransition(CMotionGroup& group, const BlendRule& rule, _SEGMENT_RECORD& next) {
  const double period = GetCyclePeriod();
  if (group.HasRampsAfterIpo()) {  // smoothing rounds the corner
    PlanSegment(group, next, 0, 0);
    // A line stops in the time of the command that it continues. That time belongs to this plan alone: a line planned
    // anew, after a hold or a change of speed, stops in its own time.
    if (rule.to == CMD_LINE) next.motion.plan.ramps.deceleration = group.segment.command.decTicks * period;
    next.motion.EnterMotionPhase(PHASE_CONST, period);
    return true;
  }
  // The old path leaves over the deceleration that it would run from here. A give-way too near the end of its command
  // stops in less than the command's own time, and the curve, which takes the way left as that of a ramp from the
  // present speed, would otherwise start below that speed.
  const int32_t decTicks = group.segment.motion.DecelerationTicks(period);
  const int32_t accTicks = rule.keepsOwnRamp ? BlendRampTicks(next.command.accTicks, decTicks) : decTicks;
  if (rule.keepsOwnRamp && next.command.decTicks != 0) next.command.decTicks += (accTicks + next.command.decTicks) % 2;
  PlanSegment(group, next, 0, accTicks);

  Blend& blend =
      next.blend = {.kind = rule.kind, .outgoingHalf = decTicks * period / 2, .incomingHalf = accTicks * period / 2};
  std::copy_n(PartOf(group.position, next.kind->space), kSlots, blend.points[0].begin());
  next.motion.EnterBlend(blend.outgoingHalf + blend.incomingHalf);
  if (IsStraightBlend(rule.kind)) return true;
  const bool callersCurve = IsCustomCode(rule.to) && next.command.custom.curve;
  return ComputeBlendControlPoints(group, next) && (callersCurve || KeepsTopSpeeds(group, next));
}

// Between two straight paths: a quintic that matches position, velocity and zero acceleration at both ends.
void EvalLineBlend(const _SEGMENT_RECORD& segment, double r, Coordinates& point) {
  const double out = segment.blend.outgoingHalf, in = segment.blend.incomingHalf;
  const double aheadMs = r * r * r * (((3 * r - 8) * r + 6) * in - (3 * r - 4) * (r - 1) * out);
  const double ahead = aheadMs * segment.motion.plan.targetSpeed * kSecondsPerMs;
  const double behind = (r - 1) * (r - 1) * (r - 1) * ((3 * r + 1) * r * in - ((3 * r + 2) * r + 1) * out) / out;
  const double* corner = PartOf(segment.start, segment.kind->space);
  for (int slot = 0; slot < kSlots; ++slot) {
    point[slot] =
        corner[slot] + segment.direction[slot] * ahead + (segment.blend.points[0][slot] - corner[slot]) * behind;
  }
}

}  // namespace

bool PlanBlend(CMotionGroup& group) {
  const _COMMAND_RECORD old = group.segment.command;
  _SEGMENT_RECORD next;
  if (!group.queue.Get(next.command, false) || group.singleBlock) return false;
  const BlendRule* rule = FindRule(old.code, next.command.code);
  // A move without a deceleration stops dead at its corner, and the next one starts from rest on its own ramp: the
  // blend would squeeze that ramp into no time.
  if (!rule || (old.decTicks == 0 && !group.HasRampsAfterIpo())) return false;
  if (!Agrees(group, old, &CustomProcedures::blendOut) || !Agrees(group, next.command, &CustomProcedures::blendIn))
    return false;
  if (!FindCorner(group, next.start)) return false;

  next.kind = rule->path;
  const Geometry geometry = next.kind->build(group, next);
  if (geometry == Geometry::kEmpty && IsCustomCode(next.command.code))
    group.DropOldestCommand();  // its init call is spent
  if (geometry != Geometry::kBuilt || !PlanTransition(group, *rule, next)) return false;

  group.FinishCommand();
  group.TakeCommand();
  group.newCommand = false;
  group.segment = next;
  return true;
}

bool BlendPointAt(const CMotionGroup& group, double ratio, Coordinates& point) {
  const _SEGMENT_RECORD& segment = group.segment;
  if (IsStraightBlend(segment.blend.kind)) {
    EvalLineBlend(segment, ratio, point);
    return true;
  }
  EvalBlendCurve(segment.blend, ratio, point);
  const _COMMAND_RECORD& command = segment.command;
  if (!IsCustomCode(command.code) || !command.custom.curve || ratio >= 1) return true;
  return command.custom.curve(group.Index(), command.index, ratio, point.data(), command.userData) &&
         AllFinite(point.data(), kSlots);
}

}  // namespace motion
