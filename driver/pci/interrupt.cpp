#include "driver/pci/interrupt.h"

#include "driver/dispatch.h"
#include "driver/pci/spaces.h"

namespace driver::pci {
namespace {

constexpr int kInterruptByte = 76;
constexpr uint8_t kChipInterruptEnable = 0x01;
constexpr uint8_t kBusInterruptEnable = 0x40;

constexpr uint32_t kLevelTriggeredWithTransfers = 0x3;  // options of the interrupt request
constexpr int kRearmAttempts = 3;

uint8_t ReadBridgeInterruptByte(Access& access) { return ReadCardByte(access, kBridgeSpace, kInterruptByte); }

void WriteBridgeInterruptByte(Access& access, uint8_t value) {
  WriteCardByte(access, kBridgeSpace, kInterruptByte, value);
}

void RearmBridgeInterrupt(Access& access) {
  WriteBridgeInterruptByte(access, ReadBridgeInterruptByte(access) | kChipInterruptEnable | kBusInterruptEnable);
}

void ClearChipRegister8(Access& access) { access.Write(reg::kPciAcknowledge, 0); }

// A bridge that stays masked never interrupts again, so rearming is a step of its own and is repeated when it fails.
void HandleCardInterrupt(const Service& service) {
  service.Step(ClearChipRegister8);
  for (int attempt = 0; attempt < kRearmAttempts; ++attempt) {
    if (service.Step(RearmBridgeInterrupt)) break;
  }
  DispatchInterrupts(service);
}

}  // namespace

void EnableCardInterrupt(Access& access, const Routines& routines) {
  const uint8_t masked = ReadBridgeInterruptByte(access) & ~kBusInterruptEnable;
  if (!access.Ok()) return;

  using enum device::TransferCommand;
  const AddressSpace& bridge = access.card.record->spaces[kBridgeSpace];
  const uint32_t address = bridge.item->address + kInterruptByte;
  device::InterruptBlock request{};
  request.options = kLevelTriggeredWithTransfers;
  request.transfers[request.transferCount++] = {bridge.IsMemory() ? kKernelMemoryRead : kKernelPortRead, address, 0};
  request.transfers[request.transferCount++] = {bridge.IsMemory() ? kKernelMemoryWrite : kKernelPortWrite, address,
                                                masked};

  BeginInterruptThread(access, request, HandleCardInterrupt, routines);
  RearmBridgeInterrupt(access);
}

}  // namespace driver::pci
