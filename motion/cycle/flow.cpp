#include "motion/cycle/flow.h"

#include "motion/card/setup.h"
#include "motion/core/lock.h"
#include "motion/core/system.h"
#include "motion/cycle/groups.h"
#include "motion/cycle/positions.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/tick_watch.h"
#include "motion/cycle/wait.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/manager.h"
#include "motion/output/feedback.h"

namespace motion {
namespace {

// Whether the motors stand, and stand where the books say: the card has sent every pulse, or has thrown away what it
// held and the books have been taken from its counters. An error waits for no in-position check. A card that does not
// answer cannot tell, and is stopped again in each tick until it does; its motors stand once the commands that it last
// held have had the periods to leave. Nor can a position that the forward transform refuses be taken from the
// counters, however often they are read back: the motors stand, and the caller must define one that it accepts, which
// it may only do at rest.
bool IsSettled(const _GROUP_HW_STATE& hw) {
  const bool booksTaken = hw.resyncMask == 0 || KernelOf(hw).error == kForwardTransformFailed;
  if (!HasGroupError(hw)) return !hw.HasPendingOutput() && hw.resyncMask == 0 && AreChannelsInPosition(hw);
  return (!hw.HasPendingOutput() && booksTaken) || (HasFailedAccess(hw) && HavePulsesRunOut(hw));
}

// Without the tick nothing plans, sends or stops, whatever the kernel was doing: the motors run out their FIFOs.
int GetStalledStatus(const _GROUP_HW_STATE& hw) {
  return HavePulsesRunOut(hw) ? KOR_STATUS_STOPPED : KOR_STATUS_MOVING;
}

}  // namespace

int GetRestStatus(const _GROUP_HW_STATE& hw) {
  const CMotionGroup& kernel = KernelOf(hw);
  if (IsTickStalled()) return GetStalledStatus(hw);
  if (IsHomingUnderWay() || !kernel.atRest) return KOR_STATUS_MOVING;
  if (kernel.state == GroupState::kIdle && kernel.queue.IsEmpty() && IsSettled(hw)) return KOR_STATUS_STOPPED;
  if (kernel.state == GroupState::kHeld && !kernel.requests.resume && IsSettled(hw)) return KOR_STATUS_HELD;
  return KOR_STATUS_MOVING;
}

int GetMotionStatus(const _GROUP_HW_STATE& hw) {
  const CMotionGroup& kernel = KernelOf(hw);
  if (IsTickStalled()) return GetStalledStatus(hw);
  if (kernel.handwheel) return KOR_STATUS_HANDWHEEL;
  if (IsHomingUnderWay() || !kernel.atRest) return KOR_STATUS_MOVING;
  if (kernel.state == GroupState::kRunning && kernel.command.code == CMD_DELAY) return KOR_STATUS_DWELL;
  if (kernel.IsIdleOrHeld() && IsMpgRequestPending(kernel)) return KOR_STATUS_HANDWHEEL;
  if (kernel.state == GroupState::kIdle && kernel.singleBlock) {
    const bool starting = kernel.requests.runOneBlock && !kernel.queue.IsEmpty();
    return !starting && IsSettled(hw) ? KOR_STATUS_BLOCK_END : KOR_STATUS_MOVING;
  }
  return GetRestStatus(hw);
}

bool IsGroupStopped(const _GROUP_HW_STATE& hw) {
  const int status = GetMotionStatus(hw);
  return (status == KOR_STATUS_STOPPED || status == KOR_STATUS_BLOCK_END) && !hw.HasPendingOutput();
}

bool HasGroupError(const _GROUP_HW_STATE& hw) {
  return hw.error != kNoHardwareError || KernelOf(hw).error != kNoKernelError;
}

bool IsAbortPending(const _GROUP_HW_STATE& hw) {
  const FlowRequests& requests = KernelOf(hw).requests;
  return requests.abort || requests.drain || requests.abortAtRest || IsSystemResetPending();
}

void AbortMotionNow(_GROUP_HW_STATE& hw) {
  const int status = GetMotionStatus(hw);
  const bool stands = status == KOR_STATUS_STOPPED || status == KOR_STATUS_HELD || status == KOR_STATUS_BLOCK_END;
  if (!stands || hw.HasPendingOutput()) {
    FlushGroupOutput(hw, kAllSlots);
    hw.resyncMask = kAllSlots;
  }
  if (status != KOR_STATUS_STOPPED) KernelOf(hw).requests.abort = true;
}

void AbortMotionAfterCommand(_GROUP_HW_STATE& hw) {
  FlowRequests& requests = KernelOf(hw).requests;
  requests.drain = requests.abortAtRest = true;
}

void AbortMotionWithRamp(_GROUP_HW_STATE& hw, double decelerationMs) {
  CMotionGroup& kernel = KernelOf(hw);
  const int status = GetMotionStatus(hw);
  if (status == KOR_STATUS_STOPPED && IsGroupStopped(hw)) return;
  // Handwheel motion has no ramp of its own but its smoothing, which brings the motors to rest once the group stops
  // following the wheel. Throwing its output away would stop them dead.
  if (kernel.handwheel && !HasGroupError(hw)) {
    kernel.requests.abort = true;
    return;
  }
  // At the end of a block the queue still holds the rest of the program, which must not run when the mode is left.
  // After an error the kernel has nothing left to slow down, and only a flush ends what the card still holds.
  if ((status != KOR_STATUS_MOVING && status != KOR_STATUS_DWELL) || HasGroupError(hw)) return AbortMotionNow(hw);

  kernel.ShortenDeceleration(decelerationMs);
  kernel.requests.hold = !kernel.IsIdleOrHeld();
  kernel.requests.abortAtRest = true;
  hw.resyncMask = kAllSlots;  // which also keeps the group from starting anything
}

void RaiseGroupHwError(_GROUP_HW_STATE& hw, HardwareError error) {
  AbortMotionNow(hw);
  if (hw.error == kNoHardwareError) hw.error = error;
}

void ServiceGroupErrorClear(_GROUP_HW_STATE& hw) {
  hw.errorClearRequested = false;
  if (std::exchange(hw.error, kNoHardwareError) == kNoHardwareError) return;
  MarkInPosition(hw);
  for (const Slot* slot : hw.Driven()) slot->output->lastSent = 0;
}

void ServiceDeferredRequests(_GROUP_HW_STATE& hw) {
  CMotionGroup& kernel = KernelOf(hw);
  if (hw.resyncMask == 0 && !kernel.requests.abortAtRest) return;
  if (!kernel.IsIdleOrHeld() || !kernel.atRest) return;
  if (kernel.requests.abortAtRest) AbortGroupMotion(kernel);
  if (hw.resyncMask == 0) return;
  ResyncGroupChannels(hw, std::exchange(hw.resyncMask, 0));
  MarkInPosition(hw);
}

int ClearGroupErrors(int group) {
  _GROUP_HW_STATE& hw = *FindGroupHw(group);
  KernelOf(hw).error = kNoKernelError;
  if (hw.error == kNoHardwareError) return KOR_OK;
  // The error has aborted the group. Waiting for that to be through lets the next command be accepted.
  hw.errorClearRequested = true;
  WaitForTick([group] {
    const _GROUP_HW_STATE* waited = FindGroupHw(group);
    return !waited || (!waited->errorClearRequested &&
                       (IsCallbackRunning() || (waited->resyncMask == 0 && !IsAbortPending(*waited))));
  });
  // Like a reset, a request that the tick has not taken in time stands until it does.
  const _GROUP_HW_STATE* waited = FindGroupHw(group);
  return waited && waited->errorClearRequested ? KOR_ERR_TIMEOUT : KOR_OK;
}

int ResetMotion(bool applyParams) {
  if (IsInsideProcedure()) return KOR_ERR_TIMEOUT;
  RequestSystemReset();
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    ProfileOf(*hw).nextIndex = 0;
    FlushGroupOutput(*hw, kAllSlots);
    KernelOf(*hw).DiscardQueue();
  }
  const bool applied = !applyParams || ApplyAxisParams();
  for (_GROUP_HW_STATE* hw : ActiveGroups()) BindGroupChannels(*hw);
  if (!WaitForTick([] { return !IsSystemResetPending(); })) return KOR_ERR_TIMEOUT;
  return applied ? KOR_OK : KOR_ERR_FAILED;
}

}  // namespace motion
