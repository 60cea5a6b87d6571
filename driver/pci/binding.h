// Which card index stands for which PCI card: the inits, and the listing of the cards.
#pragma once

#include <cstdint>

namespace driver::pci {

// Lets other indexes bind the card that this one held. Call under the opening lock.
void UnbindCardIndex(uint16_t index);

}  // namespace driver::pci
