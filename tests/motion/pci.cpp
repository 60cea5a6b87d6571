#include "tests/motion/machine.h"

const bool kIsaBus = false;

_CARD_ENTRY AddCard(int slot, int axes) {
  EXPECT_EQ(VCARD_AddPci(VCARD_VENDOR, axes == 4 ? VCARD_DEVICE_4AXIS : VCARD_DEVICE_6AXIS, 0), slot);
  return {static_cast<uint16_t>(axes == 4 ? CARD_PCI_4AXIS : CARD_PCI_6AXIS), 0, 0, 0};
}
