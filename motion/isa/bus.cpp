#include "motion/card/bus.h"

namespace motion {

const BusTraits kBus = {.readersUseCache = true, .wrappersCheckEarly = true, .mostCompareVolts = 10};

bool IsOnThisBus(const _CARD_ENTRY& entry) { return entry.type == CARD_ISA_4AXIS || entry.type == CARD_ISA_6AXIS; }

bool OpenCard(const _CARD_ENTRY& entry, const CardRoutines& r, uint16_t card) {
  if (!IsOnThisBus(entry)) return true;
  const auto init = entry.type == CARD_ISA_4AXIS ? VARNOK4_Init : VARNOK6_Init;
  return init(entry.base, entry.irq, r.dda, r.enc012, r.enc345, r.enc678, r.rio0, r.rio1, r.adc, r.lio, r.pcl, card);
}

bool SetUpCardBus(const _SYSTEM_PARAM& param, uint16_t card) {
  return VARNO_SetWaitState(param.waitState, card) && VARNO_SetIntPeriod(param.interruptPeriod, card);
}

}  // namespace motion
