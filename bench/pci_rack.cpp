#include "bench/rack.h"
#include "virtualcard.h"

_CARD_ENTRY AddRackCard(int) {
  VCARD_AddPci(VCARD_VENDOR, VCARD_DEVICE_6AXIS, 0);
  return {CARD_PCI_6AXIS, 0, 0, 0};
}
