// The card list, the mode and the clock of the system: what every floor asks about.
#pragma once

#include "motion/core/dimensions.h"

namespace motion {

struct _SYSTEM_PARAM {
  double period = 0;  // ms; once the system is open, the period that the tick really has
  int32_t cardCount = 0;
  std::array<_CARD_ENTRY, kCards> cards{};
  uint16_t waitState = 1;  // these two are for ISA cards
  uint16_t interruptPeriod = 250;
};

enum class Lifecycle {
  kClosed,
  kStarting,  // the cards are open and the tick runs, but the kernel does not yet
  kRunning,
  kClosing,  // the tick is being stopped
};

// Written by start-up and shutdown, `ticks` by the tick; guarded by the system lock.
struct System {
  Lifecycle lifecycle = Lifecycle::kClosed;
  bool simulation = false;
  _SYSTEM_PARAM param;
  std::array<bool, kCards> cardOpen{};
  uint32_t ticks = 0;
  bool tickStalled = false;  // the cards show that the tick has stopped; cleared by the next tick
};

inline constinit System gSystem;

inline bool IsSystemRunning() { return gSystem.lifecycle == Lifecycle::kRunning; }
inline bool IsSystemInitialised() { return IsSystemRunning() || gSystem.lifecycle == Lifecycle::kStarting; }
inline bool IsSimulation() { return gSystem.simulation; }
inline bool IsTickStalled() { return gSystem.tickStalled; }

inline double GetCyclePeriod() { return gSystem.param.period; }

// Until the tick is this late by the computer's clock the cards are left to it, and their own clocks are taken to stand
// with it, as a paused virtual card's does. A running tick is never as late.
inline constexpr double kTickPatienceMs = 250;
inline uint32_t GetCycleTicks() { return gSystem.ticks; }
inline uint32_t GetTicksSince(uint32_t start) { return gSystem.ticks - start; }

// The open cards are 0 up to this count.
inline int GetConfiguredCardCount() { return gSystem.param.cardCount; }
inline bool IsCardOpen(uint32_t card) { return card < kCards && gSystem.cardOpen[card]; }

// How many axes of an open card have limit switches and a servo output.
inline int GetCardAxisCount(uint32_t card) {
  const uint16_t type = gSystem.param.cards[card].type;
  return type == CARD_ISA_4AXIS || type == CARD_PCI_4AXIS ? 4 : kChannels;
}

// A 4-axis card has a fifth pulse channel. 0 for a card that is not open.
inline int GetCardChannelCount(uint32_t card) {
  return !IsCardOpen(card) ? 0 : GetCardAxisCount(card) == kChannels ? kChannels : kChannels - 1;
}

// Before the init any card and channel that could exist is valid, so that it can be set up.
inline bool IsCardValid(uint32_t card) { return IsSystemInitialised() ? IsCardOpen(card) : card < kCards; }
inline bool IsCardChannelValid(uint32_t card, uint32_t channel) {
  const uint32_t count = IsSystemInitialised() ? GetCardChannelCount(card) : kChannels;
  return card < kCards && channel < count;
}

}  // namespace motion
