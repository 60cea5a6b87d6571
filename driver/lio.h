// The local outputs, which the axis signals and the ISA inits set too.
#pragma once

#include "driver/access.h"

namespace driver {

// The servo, position-ready and pulse lines all off, since they are active low. A card is opened with these.
inline constexpr uint32_t kDrivesOff = 0xFF0000;

void SetLocalOutputs(Access& access, uint32_t bits);

}  // namespace driver
