#include "motion/kernel/requests.h"

#include "motion/kernel/executors.h"
#include "motion/kernel/speed_change.h"
#include "motion/kernel/spindle_feed.h"

namespace motion {
namespace {

struct ModeSwitch {
  GroupMode mode;
  _IMMEDIATE_CODE on, off;
};

constexpr ModeSwitch kModeSwitches[] = {
    {kAccDecAfterIpo, IREQ_ACCDEC_AFTER_IPO_ON, IREQ_ACCDEC_AFTER_IPO_OFF},
    {kConstantVelocity, IREQ_CONST_VELOCITY_ON, IREQ_CONST_VELOCITY_OFF},
    {kThreading, IREQ_THREADING_ON, IREQ_THREADING_OFF},
    {kHandwheelMode, IREQ_MPG_ON, IREQ_MPG_OFF},
};

// Hands a pending request to `apply`, and frees it if that returns true.
template <class Apply>
void Take(CMotionGroup& group, _IMMEDIATE_CODE code, Apply apply) {
  const _IMMEDIATE_REQUEST* request = group.immediate.Find(code);
  if (request && apply(group, *request)) group.immediate.Free(code);
}

// Smoothing must not be switched under pulses that it has yet to see, or to give back.
bool SwitchModes(CMotionGroup& group) {
  for (const auto& [mode, on, off] : kModeSwitches) {
    const _IMMEDIATE_REQUEST* request = group.immediate.Find(group.immediate.Find(on) ? on : off);
    if (!request) continue;
    const uint32_t modes = request->code == on ? group.modes | mode : group.modes & ~mode;
    if ((modes != 0) != (group.modes != 0) && group.hw.HasUnsentOutput()) return false;
    group.modes = modes;
    group.hw.smoother.SetPulseSmoothing(modes != 0);
    if (request->stockThreshold != 0) StoreMaxPulseStock(request->stockThreshold);
    group.immediate.Free(request->code);
  }
  return true;
}

}  // namespace

void PostImmediateRequest(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  for (const auto& [mode, on, off] : kModeSwitches) {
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
