#include "tests/driver/bus.h"

const Bus kBus{
    .adcSpan = 20, .readyBitOn4Axis = 22, .fullStock = 63, .secondInit = 1, .keepsDefaultsGivenWhileOpen = true};

namespace {

uint16_t BaseOf(uint16_t card) { return 0x200 + 0x20 * card; }
uint16_t IrqOf(uint16_t card) { return card % 2 ? 5 : 10; }

}  // namespace

int AddCard(uint16_t card, int axes) { return VCARD_AddIsa(BaseOf(card), IrqOf(card), axes); }

int InitCard(uint16_t card, int axes, const Routines& r) {
  const auto init = axes == 4 ? VARNOK4_Init : VARNOK6_Init;
  return init(BaseOf(card), IrqOf(card), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], card);
}
