#include "motion/kernel/spindle_feed.h"

#include "motion/core/system.h"
#include "motion/kernel/manager.h"
#include "motion/output/spindle.h"

namespace motion {
namespace {

// Commanded travel reaches the spindle's motor later by its stock. The path keeps in step with that motor only while it
// has as many ticks on their way.
bool HasLessInStock(const _GROUP_HW_STATE& hw, const Slot& spindle) {
  return hw.drivenCount > 0 && hw.drivenSlots[0]->output->stock + hw.tickTargets.Count() < spindle.output->stock;
}

// What the spindle has turned since the path last followed it, in its user units. None when there is nothing to follow.
std::optional<double> TakeSpindleTravel(CMotionGroup& group, const Slot& spindle) {
  SpindleFeed& feed = group.spindleFeed;
  const bool commanded = feed.mode == SpindleFeedMode::kByCommand;
  const double total = commanded ? spindle.output->commandedTravel
                                 : static_cast<double>(spindle.counters->encoderTravel * spindle.motorSign);
  const double lastStep = commanded ? spindle.output->commandedStep
                                    : static_cast<double>(spindle.counters->encoderStep) * spindle.motorSign;
  const double pulses = feed.followed ? total - *feed.followed : lastStep;
  feed.followed = total;
  if (pulses != 0) return pulses / spindle.pulsesPerUnit;
  // The last step stands in for those that were in the spindle's FIFO before the path began.
  if (commanded && HasLessInStock(group.hw, spindle)) return lastStep / spindle.pulsesPerUnit;
  return {};
}

// The path has its feed while the spindle has its planned speed; along the reference axis, if there is one.
std::optional<double> FollowSpindle(CMotionGroup& group, const CMotionGroup& owner, const Slot& spindle) {
  SpindleFeed& feed = group.spindleFeed;
  const std::optional<double> travel = TakeSpindleTravel(group, spindle);
  const SpeedProfile& spindlePlan = (owner.segment.kind ? owner.segment.motion : owner.axes[spindle.number]).plan;
  if (!travel || spindlePlan.constantDistance == 0) {
    if (feed.followedTick != GetCycleTicks()) group.last = group.position;  // it stands, and reports so
    return {};
  }
  feed.followedTick = GetCycleTicks();

  const _SEGMENT_RECORD& segment = group.segment;
  const double component =
      group.hw.IsSlotMapped(feed.referenceSlot) ? std::abs(segment.direction[feed.referenceSlot]) : 0;
  const double scale = (component != 0 ? component : 1) * (owner.segment.direction[spindle.number] >= 0 ? 1 : -1);
  const double spindleMs = *travel / spindlePlan.targetSpeed * kMsPerSecond;
  const double wanted = group.speedRatio * (group.overrideRate * segment.command.speed);
  // The clock moves the path at its planned speed, so a step of `most` ms runs it at its top speed: a spindle faster
  // than the path's axes can follow leaves the thread, not the motors, behind.
  const double planned = segment.motion.plan.targetSpeed;
  const double most = segment.topSpeed / planned * GetCyclePeriod();
  const double step = std::clamp(wanted / planned * spindleMs / scale, -most, most);
  return std::isnan(step) ? 0 : step;
}

// Constant surface speed: the spindle's path runs slower by the circumference at the tool.
double KeepSurfaceSpeed(CMotionGroup& group, const Slot& spindle) {
  SpindleFeed& feed = group.spindleFeed;
  if (const _GROUP_HW_STATE* linked = FindGroupHw(feed.linkedGroup)) {
    const uint32_t reference = KernelOf(*linked).spindleFeed.referenceSlot;
    if (reference < kSlots && linked->slots[reference].IsDriven()) {
      feed.radius = linked->slots[reference].output->commanded / linked->slots[reference].pulsesPerUnit;
    }
  }
  const double period = GetCyclePeriod();
  const double circumference = kTurn * std::abs(feed.radius + group.spindleFactor);
  const double pitch = std::abs(GetAxisMacParam(group.hw.card, spindle.channel).pitch);
  return circumference > pitch ? period * pitch / circumference : period;
}

}  // namespace

bool SetSpindleRefChannel(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  group.spindleFeed.referenceSlot = request.argument;
  if (const _GROUP_HW_STATE* owner = FindOwner(gSpindle.address).hw) {
    SpindleFeed& feed = KernelOf(*owner).spindleFeed;
    feed.referenceSlot = request.argument;
    feed.linkedGroup = group.Index();
  }
  return true;
}

bool SetSpindleFeedMode(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  SpindleFeed& feed = group.spindleFeed;
  feed.mode = static_cast<SpindleFeedMode>(request.argument);
  feed.followed.reset();
  feed.radius = 0;
  group.spindleFactor = feed.mode == SpindleFeedMode::kToSpindle && request.value != 0 ? request.value : 1;
  return true;
}

std::optional<double> SpindleClockStep(CMotionGroup& group) {
  const auto [owner, spindle] = FindOwner(gSpindle.address);
  const SpindleFeedMode mode = group.spindleFeed.mode;
  if (owner && spindle->IsDriven()) {
    const bool follows = mode == SpindleFeedMode::kByCommand || mode == SpindleFeedMode::kByEncoder;
    if (follows && owner != &group.hw) return FollowSpindle(group, KernelOf(*owner), *spindle);
    if (mode == SpindleFeedMode::kToSpindle && owner == &group.hw) return KeepSurfaceSpeed(group, *spindle);
  }
  group.spindleFeed.followed.reset();
  return GetCyclePeriod();
}

}  // namespace motion
