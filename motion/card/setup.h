// Programming of the cards at start-up and from the parameter rows, and their shutdown.
#pragma once

#include <cstdint>

namespace motion {

// Resets an open card and gives its modules their working settings, with the servos off. Returns the DDA period in ms
// that the card realises for the one asked for, or 0.
double SetUpCard(uint16_t card, double period);

// Puts the rows in force: the factors in both modes, the registers in card mode. False when a card does not take them.
bool ApplyAxisParams();

// Switches every drive of a card that has been found faulty off, by a reset of its local I/O: the servo, position-ready
// and pulse/DAC lines, the timer and the watchdog. A watchdog that has run out has already done so on the chip without
// telling, so afterwards the driver's copies say again what the card holds, and no later switch energises a line that
// the reset cleared. In simulation, or on a card that does not answer, nothing.
void SwitchCardDrivesOff(uint16_t card);

// Waits for the card's interrupt thread, so the system lock must not be held.
void ShutDownCard(uint16_t card);

}  // namespace motion
