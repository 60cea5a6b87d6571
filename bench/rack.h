// The card of a slot of the bench's rack, on the bus of the library that the bench is linked with.
#pragma once

#include "mover.h"

// Adds a six-axis card to the rack in the next slot, `slot`, and returns its entry for the card list.
_CARD_ENTRY AddRackCard(int slot);
