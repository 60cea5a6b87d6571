// A PCI card's interrupt. The line is level-triggered and shared, so the kernel driver itself masks it in the bridge at
// each interrupt, and the handler opens it again.
#pragma once

#include "driver/access.h"

namespace driver::pci {

void EnableCardInterrupt(Access& access, const Routines& routines);

// Opens the bridge again if the handler could not: a masked bridge never interrupts again, so every later access to the
// chip, from any thread, tries until it succeeds or the card's interrupt thread has ended.
void RearmIfLeftMasked(Access& access);

}  // namespace driver::pci
