// The serial EEPROM behind the PCI bridge, driven bit by bit. One of its words is the card's identity.
#pragma once

#include "driver/access.h"

namespace driver::pci {

// Call under the opening lock.
uint16_t ReadIdentity(Access& access);

}  // namespace driver::pci
