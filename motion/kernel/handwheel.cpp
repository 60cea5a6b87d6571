// Handwheel motion: a line through the group's position, along which the wheel moves it in both directions. It has a
// segment of its own, so that a held command is still there afterwards.
#include "motion/core/system.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/path.h"
#include "motion/kernel/transforms.h"
#include "motion/output/pulse_output.h"
#include "motion/output/spindle.h"

namespace motion {
namespace {

// The line only sets the direction and the scale. It is made so long that fitting it to whole ticks leaves the speed
// as it is.
constexpr double kReach = 100;

bool BuildMpgSegment(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  _SEGMENT_RECORD line = {.kind = &kLinePath, .start = group.position};
  _COMMAND_RECORD& command = line.command;
  command = {.flags = request.argument, .code = CMD_MPG, .speed = request.value, .index = group.command.index};
  const double meanRamp = (request.accTicks + request.decTicks) * GetCyclePeriod() / 2;
  command.target.fill(group.speedRatio * group.overrideRate * request.value * kReach * meanRamp);
  if (kLinePath.build(group, line) != Geometry::kBuilt) return false;
  PlanMotion(group, line.motion, command, 0, ScaledFeed(group, line), 0);
  // The wheel's travel sets where the group goes, not how fast: that is held to the fastest that the feed limit and
  // every axis allow, and the group may fall behind by as much as that speed covers in the deceleration time.
  const double topSpeed = std::min(group.feedLimit, TopPathSpeed(group, line)) * kSecondsPerMs;
  const double tick = GetCyclePeriod();
  group.handwheel = {.line = line,
                     .wheel = group.hw.handwheel,
                     .mostStep = topSpeed * tick,
                     .mostLag = topSpeed * tick * request.decTicks};
  group.atRest = false;
  return true;
}

// The wheel's travel in its own units. Its counts are read only while it is an axis of another group.
double GetMpgTravel(const CMotionGroup& group, HandwheelMotion& handwheel) {
  const auto [hw, slot] = FindOwner(handwheel.wheel);
  if (hw && hw != &group.hw && slot->channel == handwheel.wheel.channel) {
    const int64_t reading = slot->counters->encoderTravel;
    handwheel.counts += reading - handwheel.reading.value_or(reading);
    handwheel.reading = reading;
  } else {
    handwheel.reading.reset();
  }
  const double factor = handwheel.counts != 0 ? GetAxisConvFactor(handwheel.wheel.card, handwheel.wheel.channel) : 1;
  return static_cast<double>(handwheel.counts) / factor;
}

// Where along the line the group follows a wheel that would put it at `wanted`. What the wheel leads it by beyond the
// lag that it may have is let go, so that the group stops within the deceleration time once the wheel stands, and from
// then on follows each turn of the wheel again.
double FollowWheel(HandwheelMotion& handwheel, double wanted) {
  wanted -= handwheel.dropped;
  handwheel.followed += std::clamp(wanted - handwheel.followed, -handwheel.mostStep, handwheel.mostStep);
  const double lead = wanted - handwheel.followed;
  handwheel.dropped += lead - std::clamp(lead, -handwheel.mostLag, handwheel.mostLag);
  return handwheel.followed;
}

}  // namespace

TickResult ServiceMpgRequests(CMotionGroup& group, bool mayStart) {
  if (!group.handwheel) {
    const _IMMEDIATE_REQUEST* request = group.immediate.Find(IREQ_MPG_SERVICE);
    if (!request || !mayStart || !PrepareSmoothing(group, request->accTicks) || !BuildMpgSegment(group, *request))
      return NOTHING_DONE;
  }
  HandwheelMotion& handwheel = *group.handwheel;
  const _SEGMENT_RECORD& line = handwheel.line;
  const double distance = FollowWheel(handwheel, GetMpgTravel(group, handwheel) * line.motion.plan.targetSpeed);
  Coordinates point;
  for (int slot = 0; slot < kSlots; ++slot) point[slot] = line.start.program[slot] + distance * line.direction[slot];
  UpdatePathPosition(group, Space::kProgram, point);
  return EVAL_CONST;
}

// The group stands where the wheel last put it, and the smoothing brings the motors there: throwing its output away
// would stop them dead from the wheel's speed. Nothing is lost, so the positions stay true.
void EndMpgMotion(CMotionGroup& group) {
  if (!group.handwheel) return;
  group.handwheel.reset();
  group.atRest = true;
  PublishAxisPositions(group);
}

}  // namespace motion
