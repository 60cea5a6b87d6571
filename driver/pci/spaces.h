// The address spaces of a PCI card. A memory space is reached through its mapping, an I/O space through the kernel
// driver. A space that the card lacks, or an offset beyond it, fails the access.
#pragma once

#include "driver/access.h"

namespace driver::pci {

enum Space { kBridgeSpace = 1, kChipSpace = 2 };  // by base-address register

uint8_t ReadCardByte(Access& access, Space space, int offset);
uint16_t ReadCardWord(Access& access, Space space, int offset);
void WriteCardByte(Access& access, Space space, int offset, uint8_t value);
void WriteCardWord(Access& access, Space space, int offset, uint16_t value);

}  // namespace driver::pci
