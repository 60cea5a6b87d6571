#include "tests/driver/bus.h"

const Bus kBus{
    .adcSpan = 10, .readyBitOn4Axis = 20, .fullStock = 64, .secondInit = 0, .keepsDefaultsGivenWhileOpen = false};

int AddCard(uint16_t card, int axes) {
  return VCARD_AddPci(VCARD_VENDOR, axes == 4 ? VCARD_DEVICE_4AXIS : VCARD_DEVICE_6AXIS, card);
}

int InitCard(uint16_t card, int axes, const Routines& r) {
  return (axes == 4 ? VARNOP4_Init : VARNOP6_Init)(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], card);
}
