// The homing exports: they check a request and leave the run to the tick.
#include "motion/api/guards.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/homing.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/wait.h"

using namespace motion;

namespace {

using HomeOrders = std::array<int32_t, kChannels>;

// Turns the caller's orders into those of a run. A mirror never homes by itself, but goes with its axis.
bool TranslateOrders(HomeOrders& orders, uint16_t card) {
  for (int channel = 0; channel < kChannels; ++channel) {
    int32_t& order = orders[channel];
    if (order == KOR_HOME_SKIP || channel >= GetCardChannelCount(card)) {
      order = kUnused;
    } else if (order < 0 || order > kLastHomeOrder) {
      return false;
    }
  }
  for (int channel = 0; channel < kChannels; ++channel) {
    const Slot* slot = FindGroupOfChannel(card, channel).slot;
    if (orders[channel] == kUnused || !slot || slot->mirror != channel) continue;
    if (!slot->IsMapped() || orders[slot->channel] == kUnused) return false;
    orders[channel] = kUnused;
  }
  return true;
}

// A second request would change the run that is under way, and a reset would drop it unseen. Groups that move
// elsewhere only put the start off until they have come to rest, which a group in handwheel mode never does.
bool IsRunRefused() {
  const auto followsWheel = [](const _GROUP_HW_STATE* hw) { return GetMotionStatus(*hw) == KOR_STATUS_HANDWHEEL; };
  return IsHomingUnderWay() || IsSystemResetPending() || std::ranges::any_of(ActiveGroups(), followsWheel);
}

// In a silent dry run the caller counts on the motors to stand still.
bool CanHome(const _GROUP_HW_STATE& hw) {
  return GetMotionStatus(hw) == KOR_STATUS_STOPPED && !HasGroupError(hw) && hw.dryRun != DryRun::kSilent &&
         hw.dryRunRequested != DryRun::kSilent;
}

// `prepare` is called for each channel of a request that is accepted.
int RequestHoming(HomeOrders orders, uint16_t card, auto prepare) {
  if (card >= kCards) return KOR_ERR_ARGUMENT;
  if (!IsCardOpen(card)) return KOR_ERR_NOT_RUNNING;
  if (!TranslateOrders(orders, card)) return KOR_ERR_ARGUMENT;
  if (IsRunRefused()) return KOR_ERR_TIMEOUT;
  for (int channel = 0; channel < kChannels; ++channel) {
    const _GROUP_HW_STATE* hw = FindGroupOfChannel(card, channel).hw;
    if (orders[channel] != kUnused && hw && !CanHome(*hw)) return KOR_ERR_TIMEOUT;
  }
  LoadHomeSetup(card);
  for (int channel = 0; channel < kChannels; ++channel) {
    if (orders[channel] == kUnused) continue;
    prepare(gAxisRows[card][channel].home);
    SetHomeOrder(channel, orders[channel]);
  }
  RaiseSystemRequest(SREQ_HOME_START);
  return KOR_OK;
}

// A run that has not started yet is called off; nothing has moved for it.
int RequestEnd(_SYSTEM_REQUEST request) {
  if (CancelSystemRequest(SREQ_HOME_START)) return KOR_OK;
  if (GetSystemState() != SYS_HOMING) return KOR_ERR_NOT_HOMING;
  RaiseSystemRequest(request);
  return KOR_OK;
}

}  // namespace

int MOVER_CALL KOR_Home(int32_t order0, int32_t order1, int32_t order2, int32_t order3, int32_t order4, int32_t order5,
                        uint16_t card) {
  return WhenRunning([&] {
    return RequestHoming({order0, order1, order2, order3, order4, order5}, card, [](const HomePart&) {});
  });
}

int MOVER_CALL KOR_GoHome(int32_t order0, int32_t order1, int32_t order2, int32_t order3, int32_t order4,
                          int32_t order5, uint16_t correctionTolerance, double settleBudget, uint16_t card) {
  return WhenRunning([&]() -> int {
    if (!AreFinite(settleBudget)) return KOR_ERR_ARGUMENT;
    return RequestHoming({order0, order1, order2, order3, order4, order5}, card, [&](HomePart& home) {
      home.correctionTolerance = correctionTolerance;
      home.settleBudget = settleBudget;
    });
  });
}

// Other groups may move before and after a run. Without the tick a run cannot go on, and it ends when the tick is back.
int MOVER_CALL KOR_GetGoHomeStatus() {
  return WhenRunning([] { return !IsHomingUnderWay() || IsTickStalled(); });
}

int MOVER_CALL KOR_AbortGoHome() {
  return WhenRunning([]() -> int {
    if (const int refusal = RequestEnd(SREQ_STOP)) return refusal;
    return WaitForTick([] { return !IsHomingUnderWay(); }) ? KOR_OK : KOR_ERR_TIMEOUT;
  });
}

int MOVER_CALL KOR_AbortGoHomeEx() {
  return WhenRunning([] { return RequestEnd(SREQ_HOME_FINISH); });
}
