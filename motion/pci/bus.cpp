#include "motion/card/bus.h"

namespace motion {

const BusTraits kBus = {.readersUseCache = false, .wrappersCheckEarly = false, .mostCompareVolts = 5};

bool IsOnThisBus(const _CARD_ENTRY& entry) { return entry.type == CARD_PCI_4AXIS || entry.type == CARD_PCI_6AXIS; }

bool OpenCard(const _CARD_ENTRY& entry, const CardRoutines& r, uint16_t card) {
  if (!IsOnThisBus(entry)) return true;
  const auto init = entry.type == CARD_PCI_4AXIS ? VARNOP4_Init : VARNOP6_Init;
  return init(r.dda, r.enc012, r.enc345, r.enc678, r.rio0, r.rio1, r.adc, r.lio, r.pcl, card);
}

bool SetUpCardBus(const _SYSTEM_PARAM&, uint16_t) { return true; }

}  // namespace motion
