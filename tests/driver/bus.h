// What the shared driver tests need to know of a bus. pci_bus.cpp and isa_bus.cpp define it.
#pragma once

#include <array>
#include <cstdint>

#include "chipway.h"
#include "virtualcard.h"

// In the order of an init's routines.
enum Module { kDda, kEnc012, kEnc345, kEnc678, kRio0, kRio1, kAdc, kLio, kPcl, kModules };

using Routines = std::array<ISR_FUNCTION, kModules>;

struct Bus {
  float adcSpan;                     // volts
  int readyBitOn4Axis;               // the position-ready output
  int fullStock;                     // at which the FIFO is reported as full
  int secondInit;                    // the result of an init on an open index
  bool keepsDefaultsGivenWhileOpen;  // of VARNO_SetISRFunction
};
extern const Bus kBus;

// Puts a card in the rack for index `card` to open, and returns its slot. Add and open cards in the same order.
int AddCard(uint16_t card, int axes);
int InitCard(uint16_t card, int axes, const Routines& routines = {});
