// Exports: the group modes, the spindle, speed changes and the dry run.
#include <algorithm>

#include "motion/api/submit.h"
#include "motion/cycle/positions.h"
#include "motion/output/spindle.h"

using namespace motion;

namespace {

// A handwheel must feel direct, so few commands may wait in the FIFOs.
constexpr int32_t kHandwheelStockThreshold = 5;

int Post(const _IMMEDIATE_REQUEST& request, uint16_t group) {
  return Queue(group, [&](Group g) {
    PostImmediateRequest(g.kernel, request);
    return KOR_OK;
  });
}

// Returns the percentage.
double PostFactor(const Group& g, _IMMEDIATE_CODE code, double percent, uint32_t mode) {
  const double factor = percent * kPercent;
  if (!std::isfinite(factor) || factor <= 0) return KOR_ERR_ARGUMENT;
  PostImmediateRequest(g.kernel, {.code = code, .value = factor, .argument = mode});
  return percent;
}

// At once if the group is at rest, so that the next command is sure to be on the right side of the switch.
void RequestDryRun(_GROUP_HW_STATE& hw, DryRun dryRun) {
  if (hw.dryRun == DryRun::kOff && dryRun == DryRun::kOff) KernelOf(hw).dryRunFlag = false;  // it never began
  hw.dryRunRequested = dryRun;
  ServiceDryRun(hw);
}

int SwitchDryRunOfAll(bool on) {
  return WhenRunning([&] {
    for (_GROUP_HW_STATE* hw : ActiveGroups()) RequestDryRun(*hw, on ? DryRun::kSilent : DryRun::kOff);
    gGroupSettings.dryRunAll = on;
    return KOR_OK;
  });
}

int SwitchDryRun(DryRun dryRun, uint16_t group) {
  return ChangeGroup(group, [&](Group g) {
    g.kernel.dryRunFlag |= dryRun != DryRun::kOff;
    RequestDryRun(g.hw, dryRun);
  });
}

}  // namespace

int MOVER_CALL KOR_EnableAccDecAfterIPO(uint16_t group) { return Post({IREQ_ACCDEC_AFTER_IPO_ON}, group); }
int MOVER_CALL KOR_DisableAccDecAfterIPO(uint16_t group) { return Post({IREQ_ACCDEC_AFTER_IPO_OFF}, group); }
int MOVER_CALL KOR_EnableConstantVelocity(uint16_t group) { return Post({IREQ_CONST_VELOCITY_ON}, group); }
int MOVER_CALL KOR_DisableConstantVelocity(uint16_t group) { return Post({IREQ_CONST_VELOCITY_OFF}, group); }
int MOVER_CALL KOR_EnableThreading(uint16_t group) { return Post({IREQ_THREADING_ON}, group); }
int MOVER_CALL KOR_DisableThreading(uint16_t group) { return Post({IREQ_THREADING_OFF}, group); }
int MOVER_CALL KOR_EnableMpg(uint16_t group) {
  return Post({.code = IREQ_MPG_ON, .stockThreshold = kHandwheelStockThreshold}, group);
}
int MOVER_CALL KOR_DisableMpg(uint16_t group) {
  return Post({.code = IREQ_MPG_OFF, .stockThreshold = kCardStockThreshold}, group);
}

int MOVER_CALL KOR_SetSpindleChannel(uint32_t channel, uint16_t card) {
  return WhenRunning([&]() -> int {
    if (!IsCardValid(card)) return KOR_ERR_ARGUMENT;
    ChannelAddress address = gSpindle.address;
    const int result = StoreChannel(address, channel, card);
    MoveSpindle(address);
    return result;
  });
}

int MOVER_CALL KOR_SetSpindleMode(int32_t mode, double fullScale, double minimum) {
  return WhenRunning([&]() -> int {
    if ((mode != 0 && mode != 1) || !AreFinite(fullScale, minimum)) return KOR_ERR_ARGUMENT;
    return ApplySpindleMode(mode == 1, fullScale, minimum);
  });
}

int MOVER_CALL KOR_SetSpeedRefSpindle(uint32_t axis, uint16_t group) {
  return Post({.code = IREQ_SPINDLE_REF, .argument = axis}, group);
}
int MOVER_CALL KOR_EnableFeedbySpindle(uint32_t mode, uint16_t group) {
  return Post({.code = IREQ_SPINDLE_FEED, .argument = mode}, group);
}

int MOVER_CALL KOR_EnableFeedtoSpindle(int32_t on, double offset, uint16_t group) {
  if (!std::isfinite(offset) || offset == 0) return WithGroup(group, [](Group) { return KOR_ERR_ARGUMENT; });
  const SpindleFeedMode mode = on == 1 ? SpindleFeedMode::kToSpindle : SpindleFeedMode::kOff;
  return Post({.code = IREQ_SPINDLE_FEED, .value = offset, .argument = static_cast<uint32_t>(mode)}, group);
}

double MOVER_CALL KOR_OverrideSpeedEx(double percent, uint32_t mode, uint16_t group) {
  return WithGroup(group, [&](Group g) { return PostFactor(g, IREQ_OVERRIDE_RATE, percent, mode); });
}
double MOVER_CALL KOR_OverrideSpeed(double percent, uint16_t group) { return KOR_OverrideSpeedEx(percent, 1, group); }
double MOVER_CALL KOR_SetOverSpeed(double percent, uint16_t group) { return KOR_OverrideSpeed(percent, group); }
double MOVER_CALL KOR_GetOverrideRate(uint16_t group) {
  return WithGroup(group, [](Group g) { return g.kernel.overrideRate; });
}
double MOVER_CALL KOR_GetOverSpeed(uint16_t group) { return KOR_GetOverrideRate(group); }

// Returns the feed in effect, which the group's feed limit caps however far the override goes.
double MOVER_CALL KOR_ChangeFeedSpeed(double speed, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    const double result = PostFactor(g, IREQ_OVERRIDE_RATE, speed * 100 / g.profile.feedSpeed, 1);
    return result > 0 ? std::min(speed, g.kernel.feedLimit) : result;
  });
}

double MOVER_CALL KOR_ChangeSpeedRate(double percent, uint16_t group) {
  return WithGroup(group, [&](Group g) { return PostFactor(g, IREQ_SPEED_RATIO, percent, 0); });
}

int MOVER_CALL KOR_EnableDryRun() { return SwitchDryRunOfAll(true); }
int MOVER_CALL KOR_DisableDryRun() { return SwitchDryRunOfAll(false); }
int MOVER_CALL KOR_CheckDryRun() {
  return WhenRunning([] { return !gGroupSettings.dryRunAll; });
}
int MOVER_CALL KOR_EnableDryRunEx(uint16_t group, uint16_t withOutput) {
  return SwitchDryRun(withOutput != 0 ? DryRun::kWithOutput : DryRun::kSilent, group);
}
int MOVER_CALL KOR_DisableDryRunEx(uint16_t group) { return SwitchDryRun(DryRun::kOff, group); }

double MOVER_CALL KOR_SetDryRunFeedSpeed(double speed, uint16_t group) {
  return WithGroup(group, [&](Group g) { return StoreSpeed(g, g.kernel.dryRunFeed, speed, speed != 0); });
}
double MOVER_CALL KOR_GetDryRunFeedSpeed(uint16_t group) {
  return WithGroup(group, [](Group g) { return g.kernel.dryRunFeed; });
}
