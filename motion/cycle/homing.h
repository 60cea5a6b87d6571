// Homing, as the exports, the supervisor and the encoder routines see it. All of it runs under the system lock, and a
// run starts in card mode only.
#pragma once

#include "motion/core/dimensions.h"

namespace motion {

inline constexpr int32_t kLastHomeOrder = kChannels - 1;

// These two prepare SREQ_HOME_START, while no run is under way. The first makes a run in which no channel takes part,
// the second puts a channel into an order group.
void LoadHomeSetup(uint16_t card);
void SetHomeOrder(int channel, int32_t order);
// The card of the last run that was asked for.
uint16_t GetHomeCard();

// On SREQ_HOME_START.
void StartHoming();
// Every step in SYS_HOMING. Raises SREQ_HOME_DONE at the end, or SREQ_STOP when a homing group fails or is closed.
void StepHoming();
// On SREQ_STOP: halts the run at once, flushes its channels and marks them for re-synchronisation.
void AbortHoming();
// On SREQ_HOME_FINISH: lets the moving channels decelerate.
void FinishHoming();
// Every step in SYS_HOME_ENDING. False once the run has ended and its channels are marked for re-synchronisation.
bool EndHomingStep();
// At a full reset, and so at every init: forgets any run.
void ResetHoming();
// Whether the run has pulses yet to send to the channel, which is an axis of it.
bool IsHomingDriving(uint16_t card, uint16_t channel);

// From a card's encoder routine, for each channel 0..5 whose index has interrupted. `latch` is the latched count times
// the channel's gear rate.
void CountIndexLatch(uint16_t card, uint16_t channel, int32_t latch);
// Whether the run is in its final pass and has no more use for this channel's index, whose latches are then ignored.
bool IsIndexIgnored(uint16_t card, uint16_t channel);

}  // namespace motion
