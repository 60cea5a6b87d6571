// The routines that the driver library calls when a card's modules interrupt. They capture the encoders' index latches
// for homing and for mirrored axes, and pass every interrupt on to the routines that the caller has installed.
#pragma once

#include <atomic>

#include "motion/card/access.h"
#include "motion/card/bus.h"

namespace motion {

inline constexpr int kEncBanks = 2;  // channels 0..2 and 3..5

using UserRoutine = std::atomic<ISR_FUNCTION>;

// Written by the exported setters and read by the card's interrupt thread, which takes no lock for it.
struct UserRoutines {
  UserRoutine adc, pcl, lio, lioEx, rioEx, encEx;
  std::array<UserRoutine, kRioSets> rio;
  std::array<UserRoutine, kEncBanks> enc;
};

inline constinit std::array<UserRoutines, kCards> gUserRoutines{};

// What a card is opened with, but for the DDA routine.
CardRoutines RoutinesOfCard(uint16_t card);

// These two are called with the system lock, for channels 0..5.

void ClearMirrorLatch(uint16_t card, uint16_t channel);
// How far the last index of the channel's mirror lay from its own. False when its axis has no mirror.
bool ComputeMirrorOffset(uint16_t channel, int32_t* offset, uint16_t card);

}  // namespace motion
