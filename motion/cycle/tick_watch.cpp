#include "motion/cycle/tick_watch.h"

#include <chrono>

#include "motion/card/bus.h"
#include "motion/core/system.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/wait.h"

namespace motion {
namespace {

using WallClock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// A tick that is this late has let the motors run on unplanned for long enough, unless the FIFO ran dry before.
constexpr double kLongestLateMs = 100;
// The watch leaves the cards to the tick until it is this late by the computer's clock, and then looks no more often.
// A running tick is never as late, so it alone touches the cards.
constexpr double kPatienceMs = 250;
constexpr int32_t kFewestLatePeriods = 2;
constexpr int32_t kFullFifo = 64;  // a card that is gone reads more

// When the channel's card last answered, and how many commands it then held.
struct Contact {
  uint32_t tick = 0;
  WallClock::time_point wall{};
  int32_t stock = 0;
};

// Written by the tick and by the watch; guarded by the system lock.
struct TickWatch {
  WallClock::time_point lastTick{}, lastLook{};
  PerChannel<Contact> contacts{};
};

constinit TickWatch gWatch;

double PeriodsSince(WallClock::time_point when, WallClock::time_point now) {
  return Ms(now - when).count() / GetCyclePeriod();
}

// How many periods without a tick show that it has stopped: about 0.1 s, or a whole stock.
int32_t StallPeriods() {
  const int32_t late = std::max(TicksFor(kLongestLateMs, GetCyclePeriod()), kFewestLatePeriods);
  return std::min(late, std::max(gOutputSettings.stockThreshold, kFewestLatePeriods));
}

// The card's periods since the last tick, as its FIFO shows them; none when it does not answer. A FIFO that has run
// dry tells only that at least its commands have left.
std::optional<int32_t> ReadElapsedPeriods(uint16_t card, uint16_t channel) {
  int16_t stock = 0;
  if (!VARNO_DDA_GetStockCount(channel, &stock, card) || stock > kFullFifo) return {};
  return std::max(gOutputs[card][channel].stock - stock, 0);
}

// Looks at every channel that the tick left with commands, and always at one of the first card, whose interrupt it is.
// Returns the most periods that a FIFO shows, or none when the first card does not answer.
std::optional<int32_t> LookAtCards() {
  std::optional<int32_t> most = ReadElapsedPeriods(0, 0);
  if (!most) return {};
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    if (!IsOnThisBus(gSystem.param.cards[card])) continue;
    for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
      if (gOutputs[card][channel].stock == 0) continue;
      const std::optional<int32_t> periods = ReadElapsedPeriods(card, channel);
      if (periods) most = std::max(*most, *periods);
    }
  }
  return most;
}

void RecordContacts(WallClock::time_point now) {
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const ChannelOutput& output = gOutputs[card][channel];
      if (!output.accessFailed) gWatch.contacts[card][channel] = {GetCycleTicks(), now, output.stock};
    }
  }
}

void StopEverything(WallClock::time_point now) {
  for (_GROUP_HW_STATE* hw : ActiveGroups()) RaiseGroupHwError(*hw, kOverPulseSpeed);
  gSystem.tickStalled = true;
  RecordContacts(now);
}

bool HasRunOut(const _GROUP_HW_STATE& hw, int32_t channel, WallClock::time_point now) {
  if (!IsCardChannelValid(hw.card, channel)) return true;
  const Contact& contact = gWatch.contacts[hw.card][channel];
  const double periods = IsTickStalled() ? PeriodsSince(contact.wall, now) : GetTicksSince(contact.tick);
  return periods >= contact.stock;
}

}  // namespace

void NoteTick() {
  const WallClock::time_point now = WallClock::now();
  gWatch.lastTick = now;
  gSystem.tickStalled = false;
  RecordContacts(now);
}

// A stalled system still touches the first card now and then: on some buses that is what lets it interrupt again.
void WatchTick() {
  if (!IsSystemRunning() || IsSimulation() || IsCallbackRunning()) return;
  const WallClock::time_point now = WallClock::now();
  if (Ms(now - gWatch.lastTick).count() < kPatienceMs || Ms(now - gWatch.lastLook).count() < kPatienceMs) return;
  gWatch.lastLook = now;
  if (IsTickStalled()) {
    ReadElapsedPeriods(0, 0);
    return;
  }
  const std::optional<int32_t> periods = LookAtCards();
  const bool silent = !periods && PeriodsSince(gWatch.lastTick, now) >= StallPeriods();
  if (silent || (periods && *periods >= StallPeriods())) StopEverything(now);
}

bool HavePulsesRunOut(const _GROUP_HW_STATE& hw) {
  const WallClock::time_point now = WallClock::now();
  return std::ranges::all_of(hw.Driven(), [&](const Slot* slot) {
    return HasRunOut(hw, slot->channel, now) && (slot->mirror == kUnused || HasRunOut(hw, slot->mirror, now));
  });
}

}  // namespace motion
