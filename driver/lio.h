// The local outputs, which the axis signals and the ISA inits set too.
#pragma once

#include "driver/access.h"

namespace driver {

// The servo, position-ready and pulse lines all off, since they are active low. A card is opened with these.
inline constexpr uint32_t kDrivesOff = 0xFF0000;

void SetLocalOutputs(Access& access, uint32_t bits);
// Every write of the local-I/O control, which holds the output-group enables, follows a write of the outputs in the
// same access, so that a group that it enables drives its lines as the copies say, and not as the chip may hold them:
// a watchdog that ran out has cleared them, and the chip does not tell.
// After a reset of the local I/O, whose registers then stand as at power-up: the copies follow them, and the outputs
// are set to drives off, so that an output group enabled afterwards energises nothing.
void RestartLocalIo(Access& access);

}  // namespace driver
