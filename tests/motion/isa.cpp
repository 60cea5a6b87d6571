#include "tests/motion/machine.h"

const bool kIsaBus = true;

_CARD_ENTRY AddCard(int slot, int axes) {
  const auto base = static_cast<uint16_t>(0x200 + 0x20 * slot);
  const uint16_t irq = std::array<uint16_t, 7>{3, 5, 7, 10, 11, 12, 15}[slot % 7];
  EXPECT_EQ(VCARD_AddIsa(base, irq, axes), slot);
  return {static_cast<uint16_t>(axes == 4 ? CARD_ISA_4AXIS : CARD_ISA_6AXIS), base, irq, 0};
}
