// An ISA card's 32 bytes of I/O space. They show one page of the chip's registers at a time; the last word of the
// window selects it.
#pragma once

#include "driver/access.h"

namespace driver::isa {

inline constexpr int kWindowSpace = 0;  // in the card record
inline constexpr int kWindowSize = 32;
inline constexpr int kPages = 14;

uint16_t ReadWindowWord(Access& access, int offset);
void WriteWindowWord(Access& access, int offset, uint16_t word);

uint16_t ActivePage(Access& access);
// Writes the page register unless this access has selected that page already.
void SelectPage(Access& access, uint16_t page);

}  // namespace driver::isa
