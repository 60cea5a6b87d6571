// The library's account of each card's timer and watchdog. The chip keeps no trace of a trip, but every call that can
// start, stop or refresh the watchdog passes through the library, so it knows when the watchdog last began to count:
// once it has counted for longer than its time-out without a refresh, a trip is certain. The computer's clock decides,
// which on a real card runs with the card's.
//
// Written by the card requests and by the tick; guarded by the system lock.
#pragma once

#include "motion/core/system.h"

namespace motion {

// What a call that the card took has set.
enum class WatchdogInput { kTimerPeriod, kTimerOn, kTimerOff, kTimeOut, kWatchdogOn, kWatchdogOff, kRefresh };

// `value` is the timer's period in cycles of 40 MHz, or the watchdog's time-out in timer periods.
void NoteWatchdogInput(WatchdogInput input, uint32_t value, uint16_t card);
inline void NoteWatchdogInput(WatchdogInput input, uint16_t card) { NoteWatchdogInput(input, 0, card); }
// After a reset of the card's local I/O, which stops the timer and the watchdog.
void ForgetWatchdog(uint16_t card);
// Whether the card's watchdog has run out by now. It then counts as stopped, as the trip leaves it.
bool TakeCertainTrip(uint16_t card);

}  // namespace motion
