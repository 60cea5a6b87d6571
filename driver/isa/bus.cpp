// The ISA side of driver/bus.h, and the module exports that differ by bus.
#include "driver/bus.h"

#include "driver/control.h"
#include "driver/isa/window.h"

namespace driver::bus {

const float kDdaPeriodMargin = 0;
const float kAdcSpan = 20;
const bool kDefaultRoutinesWhileOpen = true;

uint16_t ReadChipWord(Access& access, int offset) {
  isa::SelectPage(access, offset / isa::kWindowSize);
  return isa::ReadWindowWord(access, offset % isa::kWindowSize);
}

void WriteChipWord(Access& access, int offset, uint16_t word) {
  isa::SelectPage(access, offset / isa::kWindowSize);
  isa::WriteWindowWord(access, offset % isa::kWindowSize, word);
}

// The whole card is reset, as on PCI: a program that has closed it leaves no drive enabled and no voltage commanded.
void ShutDown(Access& access) {
  access.Set(reg::kIrqSelect, 0);
  ResetModule(access, RESET_ALL);
}

}  // namespace driver::bus

using namespace driver;

namespace {

// Full one command early, so that a caller who stops at full leaves the FIFO's last place free.
constexpr int kFullStock = 63;

template <typename Test>
bool TestStock(uint16_t card, uint16_t axis, int16_t* state, Test test) {
  return axis < kAxes && AskCard(card, state, [&](Access& access) { return test(access.Read(reg::dda::Stock(axis))); });
}

}  // namespace

int CHIPWAY_CALL VARNO_DDA_CheckFIFOFull(uint16_t axis, int16_t* state, uint16_t card) {
  return TestStock(card, axis, state, [](int stock) { return stock >= kFullStock; });
}

int CHIPWAY_CALL VARNO_DDA_CheckFIFOEmpty(uint16_t axis, int16_t* state, uint16_t card) {
  return TestStock(card, axis, state, [](int stock) { return stock == 0; });
}
