// The card's three base-address registers lead to a memory range that the kit does not use, to the bridge and to the
// chip.
#include "virtualcard/pci_card.h"

#include <algorithm>

namespace virtualcard {
namespace {

using device::ItemKind;

constexpr double kAdcSpanVolts = 10.0;
constexpr std::array<uint16_t, 4> kFourAxisDevices = {VCARD_DEVICE_4AXIS, 0x4000, 0x1241, 0x1242};

constexpr uint32_t kSlotsOfABus = 32;
constexpr uint32_t kIrq = 11;
constexpr uint32_t kFirstPort = 0x10000;  // above every ISA window
constexpr uint32_t kFirstMemoryAddress = 0xE0000000;
constexpr uint32_t kAddressesOfASlot = 0x800;
constexpr uint16_t kUnusedSpace = 0;

enum ConfigurationRegister : uint32_t { kIdentities = 0, kFirstBaseAddress = 16 };
constexpr uint32_t kPortRangeMark = 0x1;
constexpr uint32_t kPrefetchableMark = 0x8;

enum BridgeRegister { kInterruptByte = 76, kEepromByte = 83 };
enum InterruptBit { kChipInterruptOn = 0, kChipIsInterrupting = 2, kBusInterruptOn = 6 };
enum EepromBit { kClock = 0, kSelect = 1, kDataIn = 2, kDataOut = 3 };

int WiredAxes(uint16_t deviceId) { return std::ranges::count(kFourAxisDevices, deviceId) != 0 ? 4 : kAxes; }

uint8_t WithBit(uint8_t byte, int bit, bool set) { return (byte & ~BitIf(true, bit)) | BitIf(set, bit); }

}  // namespace

PciCard::PciCard(int slot, Model model, uint16_t identity, Cycles now)
    : Card(WiredAxes(model.device), kAdcSpanVolts, now), slot_(slot), model_(model), eeprom_(identity) {
  const auto add = [this](ItemKind kind, uint16_t space, uint32_t length, uint32_t portUnit) {
    const uint32_t offset = slot_ * kAddressesOfASlot + space * kChipBytes;
    if (kind == ItemKind::kIo) {
      ranges_.push_back({kind, kFirstPort + offset, length, space, portUnit, {}});
    } else {
      ranges_.push_back({kind, kFirstMemoryAddress + offset, length, space, 1, std::vector<uint8_t>(length)});
    }
  };
  add(ItemKind::kMemory, kUnusedSpace, kBridgeBytes, 1);
  add(model.spaces, VCARD_SPACE_BRIDGE, kBridgeBytes, 1);
  add(model.spaces, VCARD_SPACE_CHIP, kChipBytes, kWordBytes);
}

device::PciLocation PciCard::Location() const { return {1 + slot_ / kSlotsOfABus, slot_ % kSlotsOfABus, 0}; }

// The order is not that of the base-address registers: a driver has to match the two by address.
device::ResourceList PciCard::Resources() const {
  device::ResourceList list{};
  const auto add = [&list](ItemKind kind, uint32_t address, uint32_t length) {
    list.items[list.count++] = {kind, false, address, length, nullptr, 0};
  };
  if (!Has(VCARD_FAULT_NO_INTERRUPT_ITEM)) add(ItemKind::kInterrupt, kIrq, 0);
  for (auto range = ranges_.rbegin(); range != ranges_.rend(); ++range) {
    if (range->space == VCARD_SPACE_CHIP && Has(VCARD_FAULT_NO_CHIP_SPACE)) continue;
    add(range->kind, range->address, range->length);
  }
  if (Has(VCARD_FAULT_TWO_INTERRUPT_ITEMS)) add(ItemKind::kInterrupt, kIrq, 0);
  return list;
}

uint32_t PciCard::ReadConfiguration(uint32_t offset) const {
  if (Has(VCARD_FAULT_GONE)) return ~0U;
  if (offset == kIdentities) return uint32_t{model_.device} << kWordBits | model_.vendor;
  const uint32_t index = (offset - kFirstBaseAddress) / sizeof(uint32_t);
  if (index >= ranges_.size() || Has(VCARD_FAULT_NO_BASE_ADDRESSES)) return 0;
  return ranges_[index].address | (ranges_[index].kind == ItemKind::kIo ? kPortRangeMark : kPrefetchableMark);
}

uint8_t PciCard::BridgeByte(int offset) {
  if (const uint8_t* memory = Memory(VCARD_SPACE_BRIDGE)) return memory[offset];
  if (offset == kInterruptByte) return WithBit(bridge_[offset], kChipIsInterrupting, chip.InterruptSource() != 0);
  if (offset == kEepromByte) return WithBit(bridge_[offset], kDataOut, eeprom_.DataOut());
  return bridge_[offset];
}

void PciCard::AccessPort(VCARD_Access& access) {
  if (access.space == VCARD_SPACE_CHIP) {
    AccessChip(access);
  } else if (access.isWrite) {
    const uint8_t byte = bridge_[access.offset] = static_cast<uint8_t>(access.value);
    if (access.offset == kEepromByte) eeprom_.Drive(Bit(byte, kSelect), Bit(byte, kClock), Bit(byte, kDataIn));
  } else {
    if (access.offset == kEepromByte && !Has(VCARD_FAULT_EEPROM_BUSY)) eeprom_.Poll();
    access.value = BridgeByte(access.offset);
  }
}

bool PciCard::PassesInterrupts(uint32_t) const {
  return Bit(bridge_[kInterruptByte], kChipInterruptOn) && Bit(bridge_[kInterruptByte], kBusInterruptOn);
}

}  // namespace virtualcard
