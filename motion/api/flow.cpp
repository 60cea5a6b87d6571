// Exports: hold, continue, single block, abort and reset.
#include "motion/api/guards.h"

using namespace motion;

int MOVER_CALL KOR_HoldMotion(uint16_t group, int32_t atBlockEnd) {
  return ChangeSoundGroup(group, [&](Group g) {
    FlowRequests& requests = g.kernel.requests;
    const bool resuming = g.kernel.state == GroupState::kHeld && requests.resume;
    if (g.kernel.IsIdleOrHeld() && !resuming) return;
    if (atBlockEnd != 0) {
      g.kernel.singleBlock = true;
    } else {
      requests.hold = !resuming;
      requests.resume = false;
    }
  });
}

int MOVER_CALL KOR_ContiMotion(uint16_t group) {
  return WithGroup(group, [](Group g) {
    if (HasGroupError(g.hw)) return KOR_ERR_FAILED;
    if (g.kernel.state == GroupState::kHolding) return KOR_ERR_CANNOT_CONTINUE;
    FlowRequests& requests = g.kernel.requests;
    if (g.kernel.state == GroupState::kHeld) {
      requests.resume = true;
    } else {
      g.kernel.singleBlock = false;
      // A hold that has not been taken yet is cancelled, as a hold cancels a continue; a ramped abort's is not.
      requests.hold &= requests.abortAtRest;
    }
    return KOR_OK;
  });
}

int MOVER_CALL KOR_EnableSingleBlock(uint16_t group) {
  return ChangeSoundGroup(group, [](Group g) { g.kernel.singleBlock = true; });
}
int MOVER_CALL KOR_DisableSingleBlock(uint16_t group) {
  return ChangeSoundGroup(group, [](Group g) { g.kernel.singleBlock = false; });
}
int MOVER_CALL KOR_RunSingleBlock(uint16_t group) {
  return ChangeSoundGroup(group, [](Group g) { g.kernel.requests.runOneBlock |= g.kernel.state == GroupState::kIdle; });
}

int MOVER_CALL KOR_AbortMotion(uint16_t group, int32_t deferred) {
  return ChangeGroup(group, [&](Group g) { deferred != 0 ? AbortMotionAfterCommand(g.hw) : AbortMotionNow(g.hw); });
}

int MOVER_CALL KOR_AbortMotionEx(double ms, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    if (!std::isfinite(ms)) return KOR_ERR_ARGUMENT;
    ms > 0 ? AbortMotionWithRamp(g.hw, ms) : AbortMotionNow(g.hw);
    return KOR_OK;
  });
}

int MOVER_CALL KOR_ResetMotion() {
  return WhenRunning([] { return ResetMotion(false); });
}

int MOVER_CALL KOR_ClearError(uint16_t group) {
  return WithGroup(group, [&](Group) { return ClearGroupErrors(group); });
}
