// The operations on the card as a whole that the exports share with the opening and closing of either bus.
#pragma once

#include "driver/access.h"

namespace driver {

bool IsSelectableIrq(uint16_t irq);
void SelectIrq(Access& access, uint16_t irq);

// Bit m - 1 of the mask stands for RESET_MODULE m.
void ResetModules(Access& access, uint16_t mask);
void ResetModule(Access& access, RESET_MODULE module);

// Shuts an open card down and frees its record, under both locks, without waiting for its thread. False when the card
// could not be reached; it is released all the same.
bool ReleaseCard(Card& card);

// Lets a routine that is running finish, then releases the card. No lock may be held.
bool CloseCard(Card& card);

}  // namespace driver
