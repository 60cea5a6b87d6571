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

// Set when the handler has left the bridge masked; cleared by the rearm that succeeds. Guarded by the card's lock.
constinit std::array<bool, VARNO_MAX_CARDS> gLeftMasked{};

// Rearming is a step of its own, repeated when it fails, and left to the next access when it keeps failing.
void HandleCardInterrupt(const Service& service) {
  service.Step(ClearChipRegister8);
  bool rearmed = false;
  for (int attempt = 0; attempt < kRearmAttempts && !rearmed; ++attempt) rearmed = service.Step(RearmBridgeInterrupt);
  if (!rearmed) service.Step([](Access& access) { gLeftMasked[access.card.index] = true; });
  DispatchInterrupts(service);
}

}  // namespace

void RearmIfLeftMasked(Access& access) {
  bool& masked = gLeftMasked[access.card.index];
  if (!masked || !access.Ok()) return;
  const std::shared_ptr<InterruptThread>& thread = access.card.record->interruptThread;
  if (thread && thread->IsInterruptRunning()) RearmBridgeInterrupt(access);
  masked = !access.Ok();
}

void EnableCardInterrupt(Access& access, const Routines& routines) {
  gLeftMasked[access.card.index] = false;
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
