// The local outputs, which the axis signals and the ISA inits set too.
#pragma once

#include "driver/access.h"

namespace driver {

void SetLocalOutputs(Access& access, uint32_t bits);

}  // namespace driver
