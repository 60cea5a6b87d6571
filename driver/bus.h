// All that the shared code needs of a bus. pci/bus.cpp and isa/bus.cpp define it; a library links one of the two.
#pragma once

#include <cstdint>

namespace driver {
class Access;
}

namespace driver::bus {

// Added to a requested DDA period of more than 1 ms, in ms.
extern const float kDdaPeriodMargin;
// The width of the A/D converter's input range, in volts.
extern const float kAdcSpan;
// Whether VARNO_SetISRFunction also takes the defaults of a card that is open, for its next init.
extern const bool kDefaultRoutinesWhileOpen;

// Both do nothing, and the read gives 0, once the access has failed.
uint16_t ReadChipWord(Access& access, int offset);
void WriteChipWord(Access& access, int offset, uint16_t word);

// The last writes to a card that is being closed, and whatever else the bus keeps for it. Both locks are held.
void ShutDown(Access& access);

}  // namespace driver::bus
