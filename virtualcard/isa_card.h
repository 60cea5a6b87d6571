// An ISA card: the chip shows one page at a time in a 32-byte port window, whose last word selects the page.
#pragma once

#include "virtualcard/card.h"

namespace virtualcard {

class IsaCard : public Card {
 public:
  IsaCard(uint16_t base, uint16_t irq, int axes, Cycles now);

  // Nothing tells the kernel driver which IRQ is right: a wrong one just stays silent.
  bool CanRegister(const device::ResourceItem&) const override { return true; }

 private:
  void AccessPort(VCARD_Access& access) override;
  bool PassesInterrupts(uint32_t irq) const override { return irq == irq_ && chip.HasSelectedIrq(irq); }

  uint16_t irq_;
  uint16_t page_ = 0;
};

}  // namespace virtualcard
