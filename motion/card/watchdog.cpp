#include "motion/card/watchdog.h"

#include <chrono>

#include "motion/card/readings.h"

namespace motion {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr double kTimerCyclesPerMs = 40'000;  // the timer counts at 40 MHz

// The inputs of a trip, as last written.
struct Watchdog {
  uint32_t timerCycles = 0;  // a period of the timer
  uint16_t periods = 0;      // of the timer, without a refresh, before the watchdog runs out
  bool timerOn = false, watchdogOn = false;
  uint32_t countingTick = 0;  // the tick since which the watchdog has counted without a refresh

  bool IsCounting() const { return timerOn && watchdogOn && timerCycles != 0 && periods != 0; }
  double TimeOutMs() const { return timerCycles / kTimerCyclesPerMs * periods; }
};

constinit std::array<Watchdog, kCards> gWatchdogs{};

}  // namespace

// Every one of these starts the count again on the chip: a new timer period restarts the timer, and a watchdog that
// is switched, given its time-out or refreshed starts from none. So the count is taken to start as late as it can.
void NoteWatchdogInput(WatchdogInput input, uint32_t value, uint16_t card) {
  if (card >= kCards) return;
  Watchdog& watchdog = gWatchdogs[card];
  switch (input) {
    case WatchdogInput::kTimerPeriod:
      watchdog.timerCycles = value;
      break;
    case WatchdogInput::kTimerOn:
      watchdog.timerOn = true;
      break;
    case WatchdogInput::kTimerOff:
      watchdog.timerOn = false;
      break;
    case WatchdogInput::kTimeOut:
      watchdog.periods = static_cast<uint16_t>(value);
      break;
    case WatchdogInput::kWatchdogOn:
      watchdog.watchdogOn = true;
      break;
    case WatchdogInput::kWatchdogOff:
      watchdog.watchdogOn = false;
      break;
    case WatchdogInput::kRefresh:
      break;
  }
  watchdog.countingTick = GetCycleTicks();
}

void ForgetWatchdog(uint16_t card) {
  if (card < kCards) gWatchdogs[card] = {};
}

// The ticks are the cards' clock, and a count that began between two ticks has run for one period less than they
// show. Once the tick is overdue, as it is when it was the first card's watchdog that ran out, the computer's clock
// goes on from the last tick.
bool TakeCertainTrip(uint16_t card) {
  Watchdog& watchdog = gWatchdogs[card];
  if (!watchdog.IsCounting()) return false;
  const WallClock::time_point lastTick = gCardInputs[0].probed;
  const std::chrono::duration<double, std::milli> late = WallClock::now() - lastTick;
  const double ticks = std::max(GetTicksSince(watchdog.countingTick), 1U) - 1.0;
  const double counted = ticks * GetCyclePeriod() +
                         (lastTick != WallClock::time_point{} && late.count() > kTickPatienceMs ? late.count() : 0);
  if (counted <= watchdog.TimeOutMs()) return false;
  watchdog = {};
  return true;
}

}  // namespace motion
