// What takes both sides of a group, the kernel and the output stage: its status, aborts, errors and the reset.
#pragma once

#include "motion/output/group_hw.h"

namespace motion {

// A KOR_STATUS.
int GetMotionStatus(const _GROUP_HW_STATE& hw);
// Only KOR_STATUS_MOVING, KOR_STATUS_STOPPED or KOR_STATUS_HELD.
int GetRestStatus(const _GROUP_HW_STATE& hw);
// Whether nothing moves or is about to, so that a position may be defined.
bool IsGroupStopped(const _GROUP_HW_STATE& hw);
// A kernel error or a hardware error.
bool HasGroupError(const _GROUP_HW_STATE& hw);
// Whether a command that is queued now would be swept away by an abort or a reset that was asked for earlier.
bool IsAbortPending(const _GROUP_HW_STATE& hw);

// Stops dead: flushes what output remains and has the kernel drop its commands at its next step.
void AbortMotionNow(_GROUP_HW_STATE& hw);
void AbortMotionAfterCommand(_GROUP_HW_STATE& hw);
void AbortMotionWithRamp(_GROUP_HW_STATE& hw, double decelerationMs);

// Stores the error and aborts the group.
void RaiseGroupHwError(_GROUP_HW_STATE& hw, HardwareError error);
// The tick's part of clearing a hardware error.
void ServiceGroupErrorClear(_GROUP_HW_STATE& hw);
// Re-synchronises the group and completes a pending abort, once its output has come to rest.
void ServiceDeferredRequests(_GROUP_HW_STATE& hw);

// These wait for the tick, and return KOR_OK or a KOR_ERR code.
int ClearGroupErrors(int group);
// Stops everything and has the tick reset it. With `applyParams` the rows come into force in between.
int ResetMotion(bool applyParams);

}  // namespace motion
