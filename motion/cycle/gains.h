// The gains of the position loops. The chip takes a gain as seven bits and a shift.
#pragma once

#include "motion/core/dimensions.h"

namespace motion {

inline constexpr uint16_t kMostGainMantissa = 127;
inline constexpr uint16_t kMostGain = kMostGainMantissa << 7;

// Written by start-up, by KOR_SetPGain and by its request; guarded by the system lock.
inline constinit PerChannel<uint16_t> gGains{};

// Makes every gain the default.
void ResetGains();

// Sends a card's gains to its chip, and rounds the stored ones down to what the chip then uses.
bool ProgramGains(uint16_t card);

}  // namespace motion
