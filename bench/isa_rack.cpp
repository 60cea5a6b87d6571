#include <array>

#include "bench/rack.h"
#include "virtualcard.h"

// Each card a port range of its own, and the interrupt lines shared as few as may be.
_CARD_ENTRY AddRackCard(int slot) {
  const auto base = static_cast<uint16_t>(0x200 + 0x20 * slot);
  const uint16_t irq = std::array<uint16_t, 7>{3, 5, 7, 10, 11, 12, 15}[slot % 7];
  VCARD_AddIsa(base, irq, 6);
  return {CARD_ISA_6AXIS, base, irq, 0};
}
