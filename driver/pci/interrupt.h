// A PCI card's interrupt. The line is level-triggered and shared, so the kernel driver itself masks it in the bridge at
// each interrupt, and the handler opens it again.
#pragma once

#include "driver/access.h"

namespace driver::pci {

void EnableCardInterrupt(Access& access, const Routines& routines);

}  // namespace driver::pci
