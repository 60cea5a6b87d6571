// What differs by bus below the exports. Either pci/ or isa/ defines these, by which of them is linked.
#pragma once

#include "motion/core/system.h"

namespace motion {

struct BusTraits {
  // The exported readers answer from what the tick has sampled, and leave the card to the tick.
  bool readersUseCache;
  // Three module wrappers test an argument at the first step that can, instead of after the state of the system or
  // card.
  bool wrappersCheckEarly;
  // The range of the bipolar analogue inputs.
  float mostCompareVolts;
};

extern const BusTraits kBus;

struct CardRoutines {
  ISR_FUNCTION dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl;
};

bool IsOnThisBus(const _CARD_ENTRY& entry);

// Opens a card of the list in the driver library. A card of the other bus is passed over, which is no failure.
bool OpenCard(const _CARD_ENTRY& entry, const CardRoutines& routines, uint16_t card);

// The bus's own settings, after the reset of all modules.
bool SetUpCardBus(const _SYSTEM_PARAM& param, uint16_t card);

}  // namespace motion
