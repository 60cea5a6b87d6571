// A PCI card: the chip behind a bridge, which gates its interrupt and carries the lines of the EEPROM.
#pragma once

#include "virtualcard/card.h"
#include "virtualcard/eeprom.h"

namespace virtualcard {

class PciCard : public Card {
 public:
  static constexpr int kBridgeBytes = 128;

  struct Model {
    uint16_t vendor, device;
    device::ItemKind spaces;  // of the bridge and the chip: ports, or plain memory
  };

  // The slot decides the card's bus location and addresses.
  PciCard(int slot, Model model, uint16_t identity, Cycles now);

  bool Is(uint32_t vendor, uint32_t deviceId) const { return vendor == model_.vendor && deviceId == model_.device; }
  device::PciLocation Location() const;
  device::ResourceList Resources() const;
  uint32_t ReadConfiguration(uint32_t offset) const;

  // PCI cards share their interrupt lines, so nobody can have one alone.
  bool CanRegister(const device::ResourceItem& interrupt) const override { return interrupt.sharable; }

  uint8_t BridgeByte(int offset);
  uint16_t Identity() const { return eeprom_.Identity(); }

 private:
  void AccessPort(VCARD_Access& access) override;
  bool PassesInterrupts(uint32_t irq) const override;

  uint32_t slot_;
  Model model_;
  std::array<uint8_t, kBridgeBytes> bridge_{};
  Eeprom eeprom_;
};

}  // namespace virtualcard
