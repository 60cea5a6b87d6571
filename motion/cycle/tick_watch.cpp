#include "motion/cycle/tick_watch.h"

#include <algorithm>
#include <chrono>

#include "motion/card/bus.h"
#include "motion/card/readings.h"
#include "motion/card/setup.h"
#include "motion/card/watchdog.h"
#include "motion/core/system.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/homing.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/wait.h"

namespace motion {
namespace {

using WallClock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// The watch leaves the cards to the tick until the tick is this late by the computer's clock, and then looks no more
// often. A running tick is never as late, so the watch never touches a card while the tick works it, and a few
// periods of the cards' own then suffice to show that the tick has stopped.
constexpr double kPatienceMs = kTickPatienceMs;
constexpr int32_t kStallPeriods = 2;

// A card that could not take back its interrupt gets it back with the next access of any thread. Such a knock is
// harmless, so the watch gives it long before it judges: once the tick is late by this share of the time that the
// FIFOs last, and a period and a half at least, which a tick on time never is. The motors then run on what the FIFOs
// still hold while the tick comes back.
constexpr double kKnockShare = 0.25;
constexpr double kKnockPeriods = 1.5;

// When the channel's card last answered, and how many commands it then held.
struct Contact {
  uint32_t tick = 0;
  WallClock::time_point wall{};
  int32_t stock = 0;
};

// Written by the tick and by the watch; guarded by the system lock.
struct TickWatch {
  WallClock::time_point lastTick{}, lastLook{}, lastKnock{};
  bool suspect = false;  // the last look found the tick stalled
  PerChannel<Contact> contacts{};
};

constinit TickWatch gWatch;

double MsSince(WallClock::time_point when, WallClock::time_point now) { return Ms(now - when).count(); }

// The card's periods since the last tick, as its FIFO shows them; none when it does not answer. A FIFO that has run
// dry tells only that at least its commands have left.
std::optional<int32_t> ReadElapsedPeriods(uint16_t card, uint16_t channel) {
  const std::optional<int16_t> stock = ReadStock(card, channel);
  if (!stock) return {};
  return std::max(gOutputs[card][channel].stock - *stock, 0);
}

// The channels whose stock each tick reads back: the others' may be long out of date.
bool IsWatched(uint16_t card, uint16_t channel) {
  return FindGroupOfChannel(card, channel).hw != nullptr || IsHomingDriving(card, channel);
}

// Looks at the first card, whose interrupt drives the tick: one that does not answer shows it, and so does an
// interrupt of its that has waited all this time undelivered. And at every FIFO that the tick left with commands: one
// that has lost some has gone on without it.
bool ShowStall() {
  if (!ReadElapsedPeriods(0, 0)) return true;
  int32_t most = 0;
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    if (!IsOnThisBus(gSystem.param.cards[card])) continue;
    for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
      if (gOutputs[card][channel].stock == 0 || !IsWatched(card, channel)) continue;
      most = std::max(most, ReadElapsedPeriods(card, channel).value_or(0));
    }
  }
  _INT_SOURCE source{};
  return most >= kStallPeriods || (VARNO_GetIntSource(&source, 0) && source.dda != 0);
}

void RecordContacts(WallClock::time_point now) {
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const ChannelOutput& output = gOutputs[card][channel];
      if (!output.accessFailed) gWatch.contacts[card][channel] = {GetCycleTicks(), now, output.stock};
    }
  }
}

// Homing's channels need not be in a group, so every FIFO is erased. The tick, once back, ends the run first. Without
// a tick no card is watched, and card 0's own watchdog may be what stopped it, so every card's drives go off.
void StopEverything(WallClock::time_point now) {
  for (_GROUP_HW_STATE* hw : ActiveGroups()) RaiseGroupHwError(*hw, kOverPulseSpeed);
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    SwitchCardDrivesOff(static_cast<uint16_t>(card));
    for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
      if (gOutputs[card][channel].stock > 0) EraseChannelStock(card, channel);
    }
  }
  if (!CancelSystemRequest(SREQ_HOME_START) && IsHomingUnderWay()) RaiseSystemRequest(SREQ_STOP);
  gSystem.tickStalled = true;
  RecordContacts(now);
}

// A card whose watchdog has run out is taken as the trip left it. Its modules are reset, which makes sure of that
// whether or not the card's own clock has got there yet, so that the card and the driver's copies agree: every drive
// off, the pulse generator stopped, the counters cleared. Its groups are in error and nothing read from it is true
// until the next init. On the first card the tick has stopped with its pulse generator.
void TakeTrip(uint16_t card, WallClock::time_point now) {
  VARNO_ResetModule(RESET_ALL, card);
  gCardInputs[card].tripped = true;
  if (card == 0) return StopEverything(now);
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (hw->card == card) RaiseGroupHwError(*hw, kOverPulseSpeed);
  }
  bool homing = false;
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
    homing |= IsHomingDriving(card, channel);
    if (gOutputs[card][channel].stock > 0) EraseChannelStock(card, channel);
  }
  if (homing && IsHomingUnderWay()) RaiseSystemRequest(SREQ_STOP);
}

bool HasRunOut(const _GROUP_HW_STATE& hw, int32_t channel, WallClock::time_point now) {
  if (!IsCardChannelValid(hw.card, channel)) return true;
  const Contact& contact = gWatch.contacts[hw.card][channel];
  const double periods = IsTickStalled() ? MsSince(contact.wall, now) / GetCyclePeriod() : GetTicksSince(contact.tick);
  return periods >= contact.stock;
}

}  // namespace

void NoteTick() {
  const WallClock::time_point now = WallClock::now();
  gWatch.lastTick = now;
  gWatch.suspect = false;
  gSystem.tickStalled = false;
  RecordContacts(now);
}

double GetKnockMs() {
  const double period = GetCyclePeriod();
  return std::max(kKnockPeriods * period, kKnockShare * GetPulseStockThreshold() * period);
}

// Every card, since any may have its interrupt masked; the first card's drives the tick.
void KnockAtTheCards(WallClock::time_point now) {
  gWatch.lastKnock = now;
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    if (IsOnThisBus(gSystem.param.cards[card])) ReadElapsedPeriods(static_cast<uint16_t>(card), 0);
  }
}

void WatchWatchdogs() {
  if (!IsSystemInitialised() || IsSimulation()) return;
  const WallClock::time_point now = WallClock::now();
  for (uint16_t card = 0; card < GetConfiguredCardCount(); ++card) {
    if (IsCardOpen(card) && IsOnThisBus(gSystem.param.cards[card]) && TakeCertainTrip(card)) TakeTrip(card, now);
  }
}

// The tick counts as stalled when two looks in a row find it so. A look touches the first card, and on some buses that
// is what lets a card interrupt again, so the first look may be the tick's cure. The knocks go on at least as often as
// the looks, also once the tick counts as stalled, so that a card that answers again gets its interrupt back.
void WatchTick() {
  if (!IsSystemRunning() || IsSimulation() || IsCallbackRunning()) return;
  WatchWatchdogs();
  const WallClock::time_point now = WallClock::now();
  const double late = MsSince(gWatch.lastTick, now), knockMs = GetKnockMs();
  if (late >= knockMs && MsSince(gWatch.lastKnock, now) >= std::min(knockMs, kPatienceMs)) KnockAtTheCards(now);
  if (late < kPatienceMs || MsSince(gWatch.lastLook, now) < kPatienceMs || IsTickStalled()) return;
  gWatch.lastLook = now;
  const bool stalled = ShowStall();
  if (stalled && gWatch.suspect) StopEverything(now);
  gWatch.suspect = stalled;
}

bool HavePulsesRunOut(const _GROUP_HW_STATE& hw) {
  const WallClock::time_point now = WallClock::now();
  return std::ranges::all_of(hw.Driven(), [&](const Slot* slot) {
    return HasRunOut(hw, slot->channel, now) && (slot->mirror == kUnused || HasRunOut(hw, slot->mirror, now));
  });
}

}  // namespace motion
