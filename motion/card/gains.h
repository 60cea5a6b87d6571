// The gains of the position loops. The chip takes a gain as seven bits and a shift.
#pragma once

#include <array>
#include <cstdint>

#include "motion/core/dimensions.h"

namespace motion {

// All under the system lock, for channels 0..5.

// Makes every gain the default.
void ResetGains();
// False for a gain that is too large for the chip. 0 is sound, but the chip has no such gain.
bool IsSoundGain(uint16_t gain);
// A gain from 1 on.
void StorePGain(uint16_t gain, uint16_t channel, uint16_t card);
uint16_t GetStoredPGain(uint16_t channel, uint16_t card);

// Sends the stored gain of a channel, or of all channels of a card, to its chip, and rounds the stored one down to what
// the chip then uses. So the stored gain is always the one in force: where a chip of the card does not take it, the
// stored gain goes back to the one in `before`, which that chip has kept.
bool ProgramGain(uint16_t channel, uint16_t card);
bool ProgramGains(uint16_t card, const std::array<uint16_t, kChannels>& before);

}  // namespace motion
