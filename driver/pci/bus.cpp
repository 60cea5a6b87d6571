// The PCI side of driver/bus.h, and the module exports that differ by bus.
#include "driver/bus.h"

#include "driver/control.h"
#include "driver/pci/binding.h"
#include "driver/pci/interrupt.h"
#include "driver/pci/spaces.h"

namespace driver::bus {

const float kDdaPeriodMargin = 0.6F;
const float kAdcSpan = 10;
const bool kDefaultRoutinesWhileOpen = false;

uint16_t ReadChipWord(Access& access, int offset) {
  pci::RearmIfLeftMasked(access);
  return pci::ReadCardWord(access, pci::kChipSpace, offset);
}

void WriteChipWord(Access& access, int offset, uint16_t word) {
  pci::RearmIfLeftMasked(access);
  pci::WriteCardWord(access, pci::kChipSpace, offset, word);
}

void ShutDown(Access& access) {
  pci::UnbindCardIndex(access.card.index);
  ResetModule(access, RESET_ALL);
  access.Write(reg::kPciSetupA, 0);
  access.Write(reg::kPciSetupB, 0);
}

}  // namespace driver::bus

using namespace driver;

int CHIPWAY_CALL VARNO_ResetModuleEx(uint16_t mask, uint16_t card) {
  return OnCard(card, [&](Access& access) { ResetModules(access, mask); });
}

int CHIPWAY_CALL VARNO_DDA_CheckFIFOFull(uint16_t axis, int16_t* state, uint16_t card) {
  return axis < kAxes && ReadField(card, reg::dda::FifoFull(axis), state);
}

int CHIPWAY_CALL VARNO_DDA_CheckFIFOEmpty(uint16_t axis, int16_t* state, uint16_t card) {
  return axis < kAxes && ReadField(card, reg::dda::FifoEmpty(axis), state);
}
