#include "motion/cycle/lifecycle.h"

#include "motion/card/access.h"
#include "motion/card/setup.h"
#include "motion/core/lock.h"
#include "motion/cycle/groups.h"
#include "motion/cycle/mailbox.h"
#include "motion/cycle/routines.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/tick.h"
#include "motion/cycle/wait.h"
#include "motion/kernel/manager.h"
#include "platform/timer.h"

namespace motion {
namespace {

constexpr double kShortestPeriod = 0.5, kLongestPeriod = 50;  // ms
constexpr uint16_t kFirstIsaBase = 0x200, kLastIsaBase = 0x3F0;
constexpr std::array kIsaIrqs = {3, 5, 7, 10, 11, 12, 15};

constinit Lasting<platform::PeriodicTimer> gSimulationTimer;

bool IsSound(const _CARD_ENTRY& card) {
  if (card.type == CARD_PCI_4AXIS || card.type == CARD_PCI_6AXIS) return true;
  return (card.type == CARD_ISA_4AXIS || card.type == CARD_ISA_6AXIS) && card.base >= kFirstIsaBase &&
         card.base <= kLastIsaBase && std::ranges::count(kIsaIrqs, card.irq) == 1;
}

bool SetSystemMode(bool simulation) {
  if (simulation == IsSimulation()) return true;
  if (gSystem.lifecycle != Lifecycle::kClosed) return false;
  gSystem.simulation = simulation;
  ClearSimulatedInputs();
  return true;
}

bool OpenCards() {
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    CardRoutines routines = RoutinesOfCard(card);
    routines.dda = card == 0 ? OnCycleTick : nullptr;
    if (!IsSimulation() && !OpenCard(gSystem.param.cards[card], routines, card)) return false;
    gSystem.cardOpen[card] = true;
  }
  return true;
}

// Every card is asked for the same period, so all of them realise the same one, which becomes the system's.
bool SetUpCards() {
  const double wanted = GetCyclePeriod();
  gSystem.param.period = SetUpCard(0, wanted);
  for (int card = 1; card < GetConfiguredCardCount(); ++card) {
    if (SetUpCard(card, wanted) != GetCyclePeriod() && IsOnThisBus(gSystem.param.cards[card])) return false;
  }
  return GetCyclePeriod() > 0;
}

// The first tick finds the lock taken, and so begins only when all is ready.
bool StartCycle() {
  if (IsSimulation()) {
    return gSimulationTimer->Start(std::chrono::milliseconds(Truncate(GetCyclePeriod())), [] { OnCycleTick(nullptr); });
  }
  bool started = VARNO_DDA_EnableCycleInt(0);
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    if (IsOnThisBus(gSystem.param.cards[card])) started &= VARNO_ENC_StartInput(card) && VARNO_DDA_StartEngine(card);
  }
  return started;
}

void ClearSystemState() {
  gSystem.ticks = 0;
  gCardInputs = {};
  gCounters = {};
  gOutputs = {};
  gOutputSettings = {.stockThreshold = IsSimulation() ? kCountedStockThreshold : kCardStockThreshold};
  gGroupSettings.dryRunAll = false;
  for (_GROUP_HW_STATE* hw : ActiveGroups()) BindGroupChannels(*hw);
  ResetSystemState();
}

// Whether every card is there, and has taken its reset.
bool DoCardsAnswer() {
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    UpdateChannelStock(card, 0);
    if (std::ranges::any_of(gOutputs[card], &ChannelOutput::accessFailed)) return false;
  }
  return true;
}

bool OpenCardsAndCycle() {
  if (!OpenCards()) return false;
  if (IsSimulation()) {
    gSystem.param.period = std::ceil(GetCyclePeriod());
  } else if (!SetUpCards()) {
    return false;
  }
  ResetGains();  // which the closed loops take
  if (!ApplyAxisParams()) return false;
  ClearSystemState();
  return DoCardsAnswer() && StartCycle();
}

void CloseCardsAndCycle() {
  gSystem.lifecycle = Lifecycle::kClosing;
  const std::array<bool, kCards> open = std::exchange(gSystem.cardOpen, {});
  const bool simulation = IsSimulation();
  {
    const SystemRelease release;
    gSimulationTimer->Stop();
    for (int card = 0; card < kCards; ++card) {
      if (open[card] && !simulation) ShutDownCard(card);
    }
  }
  for (_GROUP_HW_STATE* hw : ActiveGroups()) BindGroupChannels(*hw);
  StopMotionKernel();
  gSystem.param = {};
  gSystem.tickStalled = false;
  gSystem.lifecycle = Lifecycle::kClosed;
}

bool StartSystem() {
  if (!WaitForTick([] { return GetCycleTicks() != 0; }) || !StartMotionKernel()) return false;
  for (const _GROUP_HW_STATE* hw : ActiveGroups()) RetimeGroupProfile(ProfileOf(*hw), GetCyclePeriod());
  gSystem.lifecycle = Lifecycle::kRunning;
  for (int card = 0; card < GetConfiguredCardCount(); ++card) DisablePosReady(card);
  return true;
}

}  // namespace

int InitSystemBody(bool simulation, double period, const _CARD_ENTRY* cards, uint16_t count) {
  if (!SetSystemMode(simulation)) return KOR_ERR_FAILED;
  if (!(period >= kShortestPeriod && period <= kLongestPeriod) || !cards || count < 1 || count > kCards)
    return KOR_ERR_ARGUMENT;
  if (gSystem.lifecycle != Lifecycle::kClosed) return KOR_ERR_FAILED;
  if (!std::all_of(cards, cards + count, IsSound)) return KOR_ERR_ARGUMENT;

  const bool ownGroup = ActiveGroups().empty();
  if (ownGroup && CreateGroup(0, {0, 1, 2, 3, 4, 5}, kDefaultQueueSize) < 0) return KOR_ERR_FAILED;
  gSystem.param = {.period = period, .cardCount = count};
  std::copy_n(cards, count, gSystem.param.cards.begin());
  gSystem.lifecycle = Lifecycle::kStarting;

  const bool opened = OpenCardsAndCycle();
  if (opened && StartSystem()) return KOR_OK;
  CloseCardsAndCycle();
  // When a card could not be opened, the caller's own groups stay for another try.
  if (opened || ownGroup) CloseAllGroups();
  return KOR_ERR_FAILED;
}

void CloseSystem() {
  if (!IsSystemRunning()) return;
  CloseCardsAndCycle();
  CloseAllGroups();
}

}  // namespace motion
