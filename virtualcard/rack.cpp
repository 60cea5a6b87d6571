// Fills and empties the rack.
#include "virtualcard/rack.h"

#include "virtualcard/isa_card.h"

namespace virtualcard {

// Never destroyed: a program may exit while its interrupt threads wait, or close its cards from a static destructor.
Rack& Rack::Instance() {
  static Rack& rack = *new Rack;
  return rack;
}

int Rack::AddPci(PciCard::Model model, uint16_t identity) {
  return Add(std::make_shared<PciCard>(static_cast<int>(cards_.size()), model, identity, clock.Now()));
}

int Rack::AddIsa(uint16_t base, uint16_t irq, int axes) {
  const uint32_t lastPort = base + kPageBytes - 1;
  if ((axes != 4 && axes != kAxes) || lastPort > UINT16_MAX) return -1;
  for (const auto& card : cards_) {
    if (card->FindRange(device::ItemKind::kIo, base) || card->FindRange(device::ItemKind::kIo, lastPort)) return -1;
  }
  return Add(std::make_shared<IsaCard>(base, irq, axes, clock.Now()));
}

void Rack::RemoveAll() {
  kernelDriver.UnregisterAll();
  cards_.clear();
}

void Rack::RestoreDefaults() {
  RemoveAll();
  clock.RunInRealTimeFrom(0);
  AddPci({VCARD_VENDOR, VCARD_DEVICE_4AXIS, device::ItemKind::kIo}, VCARD_SLOT_PCI4);
  AddPci({VCARD_VENDOR, VCARD_DEVICE_6AXIS, device::ItemKind::kIo}, VCARD_SLOT_PCI6);
  AddIsa(VCARD_ISA_BASE, VCARD_ISA_IRQ, kAxes);
  kernelDriver.faults = {};
}

std::shared_ptr<Card> Rack::CardIn(int slot) const {
  return InRange(slot, static_cast<int>(cards_.size())) ? cards_[slot] : nullptr;
}

int Rack::Add(std::shared_ptr<Card> card) {
  cards_.push_back(std::move(card));
  return static_cast<int>(cards_.size()) - 1;
}

}  // namespace virtualcard
