#include "motion/kernel/requests.h"

#include "motion/kernel/executors.h"
#include "motion/kernel/manager.h"
#include "motion/kernel/speed_change.h"
#include "motion/kernel/spindle_feed.h"

namespace motion {
namespace {

struct ModeSwitch {
  GroupMode mode;
  _IMMEDIATE_CODE on, off;
  bool setsStock;  // to the request's threshold, and at least 1
};

constexpr ModeSwitch kModeSwitches[] = {
    {kAccDecAfterIpo, IREQ_ACCDEC_AFTER_IPO_ON, IREQ_ACCDEC_AFTER_IPO_OFF, false},
    {kConstantVelocity, IREQ_CONST_VELOCITY_ON, IREQ_CONST_VELOCITY_OFF, true},
    {kThreading, IREQ_THREADING_ON, IREQ_THREADING_OFF, true},
    {kHandwheelMode, IREQ_MPG_ON, IREQ_MPG_OFF, true},
};

// These keep the FIFOs short while they last, and give the threshold from before back when no group is left in them.
constexpr uint32_t kSteadyModes = kConstantVelocity | kThreading;

bool IsAnyGroupSteady() {
  return std::ranges::any_of(ActiveGroups(),
                             [](const _GROUP_HW_STATE* hw) { return KernelOf(*hw).modes & kSteadyModes; });
}

void SetStockThreshold(const ModeSwitch& modeSwitch, const _IMMEDIATE_REQUEST& request) {
  std::optional<int32_t>& before = gOutputSettings.stockBeforeSteadyModes;
  const bool steady = modeSwitch.mode & kSteadyModes;
  if (steady && request.code == modeSwitch.on && !before) before = gOutputSettings.stockThreshold;
  StoreMaxPulseStock(std::max(request.stockThreshold, 1));
  GiveBackSteadyStock();
}

// Hands a pending request to `apply`, and frees it if that returns true.
template <class Apply>
void Take(CMotionGroup& group, _IMMEDIATE_CODE code, Apply apply) {
  const _IMMEDIATE_REQUEST* request = group.immediate.Find(code);
  if (request && apply(group, *request)) group.immediate.Free(code);
}

// Smoothing must not be switched under pulses that it has yet to see, or to give back.
bool SwitchModes(CMotionGroup& group) {
  for (const ModeSwitch& modeSwitch : kModeSwitches) {
    const auto& [mode, on, off, setsStock] = modeSwitch;
    const _IMMEDIATE_REQUEST* request = group.immediate.Find(group.immediate.Find(on) ? on : off);
    if (!request) continue;
    const uint32_t modes = request->code == on ? group.modes | mode : group.modes & ~mode;
    if ((modes != 0) != (group.modes != 0) && group.hw.HasUnsentOutput()) return false;
    group.modes = modes;
    group.hw.smoother.SetPulseSmoothing(modes != 0);
    if (setsStock) SetStockThreshold(modeSwitch, *request);
    group.immediate.Free(request->code);
  }
  return true;
}

}  // namespace

void GiveBackSteadyStock() {
  std::optional<int32_t>& before = gOutputSettings.stockBeforeSteadyModes;
  if (before && !IsAnyGroupSteady()) StoreMaxPulseStock(*std::exchange(before, std::nullopt));
}

void PostImmediateRequest(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  for (const auto& [mode, on, off, setsStock] : kModeSwitches) {
    if (request.code == on || request.code == off) group.immediate.Free(request.code == on ? off : on);
  }
  if (request.code == IREQ_MPG_SERVICE && request.argument == 0) {
    group.mpgEndRequested = true;  // kept apart, so that a request for other axes cannot overwrite it
    group.immediate.Free(IREQ_MPG_SERVICE);
  } else {
    group.immediate.Put(request);
  }
}

bool RunImmediateRequests(CMotionGroup& group) {
  if (group.immediate.IsEmpty() && !group.mpgEndRequested) [[likely]] {
    return true;
  }
  Take(group, IREQ_OVERRIDE_RATE, ApplyOverrideRate);
  Take(group, IREQ_SPEED_RATIO, ApplySpeedRatio);
  Take(group, IREQ_SPINDLE_REF, SetSpindleRefChannel);
  Take(group, IREQ_SPINDLE_FEED, SetSpindleFeedMode);

  if (!IsMpgModeWanted(group)) group.immediate.Free(IREQ_MPG_SERVICE);
  if (std::exchange(group.mpgEndRequested, false) || !IsMpgModeWanted(group)) EndMpgMotion(group);
  return !group.IsIdleOrHeld() || SwitchModes(group);
}

bool IsMpgModeWanted(const CMotionGroup& group) {
  const bool switchingOn = group.immediate.Find(IREQ_MPG_ON) && group.IsIdleOrHeld();
  return switchingOn || ((group.modes & kHandwheelMode) && !group.immediate.Find(IREQ_MPG_OFF));
}

bool IsMpgRequestPending(const CMotionGroup& group) {
  return group.immediate.Find(IREQ_MPG_SERVICE) && IsMpgModeWanted(group);
}

}  // namespace motion
