// The gains of the position loops. The chip takes a gain as seven bits and a shift.
#pragma once

#include <cstdint>

namespace motion {

// All under the system lock, for channels 0..5.

// Makes every gain the default.
void ResetGains();
// False for a gain that is too large for the chip.
bool StorePGain(uint16_t gain, uint16_t channel, uint16_t card);
uint16_t GetStoredPGain(uint16_t channel, uint16_t card);

// Sends a card's gains to its chip, and rounds the stored ones down to what the chip then uses.
bool ProgramGains(uint16_t card);

}  // namespace motion
