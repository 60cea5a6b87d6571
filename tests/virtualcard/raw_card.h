// The least that a driver must do to reach a virtual card, so that these tests need no driver library.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/device.h"
#include "virtualcard.h"

namespace virtualcard_test {

using namespace platform::device;

enum Register {
  kSource = 0,
  kReset = 0,
  kInterruptControl = 4,
  kCommand0 = 32,
  kDdaStatus = 52,
  kDdaControl = 56,
  kDdaTiming = 58,
  kCount0 = 64,
  kLatch0 = 68,
  kTrigger0 = 70,
  kLatch1 = 76,
  kTrigger1 = 78,
  kEncoderInterrupts = 88,
  kEncoderControl = 90,
  kEncoderClear = 92,
  kLdi = 256,
  kDfi = 260,
  kLioControl = 260,
  kLioInterrupts = 264,
  kTimerCount = 266,
  kWatchdogPeriods = 274,
  kWatchdogRefresh = 276,
};

inline constexpr uint16_t kRunAllAxes = 0x00BF;
inline constexpr uint16_t kCycleInterrupt = 0x4000;
inline constexpr uint16_t kMillisecondTiming = 38;
inline constexpr double kPeriodMs = 0.9984;
inline constexpr uint32_t kBridgeInterruptByte = 76;
inline constexpr uint32_t kBridgeArmed = 0x41;

template <typename Block>
Status Send(Request request, Block& block) {
  const Handle handle = DEVICE_Open();
  const Status status = DEVICE_Control(handle, request, &block, sizeof block);
  DEVICE_Close(handle);
  return status;
}

// The resources of the first card of a model, ready to be registered.
inline RegistrationBlock PciResources(uint32_t device) {
  PciScanBlock scan{VCARD_VENDOR, device, 0, {}};
  Send(Request::kPciScan, scan);
  CardResourcesBlock card{scan.locations[0], {}};
  Send(Request::kCardResources, card);
  for (ResourceItem& item : card.resources.items) item.sharable = item.kind == ItemKind::kInterrupt;
  return {card.resources, 0};
}

inline RegistrationBlock IsaResources(uint32_t base = VCARD_ISA_BASE, uint32_t irq = VCARD_ISA_IRQ) {
  return {{2, {{ItemKind::kInterrupt, false, irq, 0, nullptr, 0}, {ItemKind::kIo, false, base, 32, nullptr, 0}}}, 0};
}

class RawCard {
 public:
  explicit RawCard(RegistrationBlock resources = PciResources(VCARD_DEVICE_4AXIS)) : registration_(resources) {
    Send(Request::kRegisterCard, registration_);
    interrupt_.interruptHandle = Item(kInterruptItem).interruptHandle;
  }

  ~RawCard() {
    Disable();
    if (thread_.joinable()) thread_.join();
    Release();
  }

  // The order in which the rack lists a card's resources.
  enum ItemIndex { kInterruptItem, kChipItem, kBridgeItem };
  const ResourceItem& Item(ItemIndex index) const { return registration_.resources.items[index]; }
  bool IsRegistered() const { return registration_.cardHandle != 0; }

  uint16_t Read(int offset) { return Move(TransferCommand::kPortReadWord, AddressOf(offset)); }
  uint32_t ReadPair(int offset) {
    const uint32_t low = Read(offset);
    return low | uint32_t{Read(offset + 2)} << 16;
  }
  void Write(int offset, uint16_t value) { Move(TransferCommand::kPortWriteWord, AddressOf(offset), value); }
  void SendPulses(int axis, int pulses) { Write(kCommand0 + 2 * axis, pulses < 0 ? 0x8000 - pulses : pulses); }

  void Arm() {
    if (IsIsa()) return Write(kInterruptControl, 0x0800);  // IRQ 7
    Move(TransferCommand::kPortWriteByte, Item(kBridgeItem).address + kBridgeInterruptByte, kBridgeArmed);
  }

  // On a PCI card the kernel driver is to disarm the bridge at each interrupt.
  Status Enable() {
    if (!IsIsa()) {
      const uint32_t address = Item(kBridgeItem).address + kBridgeInterruptByte;
      const bool ports = Item(kBridgeItem).kind == ItemKind::kIo;
      interrupt_.transferCount = 2;
      interrupt_.transfers[0] = {ports ? TransferCommand::kKernelPortRead : TransferCommand::kKernelMemoryRead, address,
                                 0};
      interrupt_.transfers[1] = {ports ? TransferCommand::kKernelPortWrite : TransferCommand::kKernelMemoryWrite,
                                 address, 1};
    }
    return Send(Request::kInterruptEnable, interrupt_);
  }
  void Disable() { Send(Request::kInterruptDisable, interrupt_); }
  void Release() { Send(Request::kUnregisterCard, registration_); }

  WaitResult Wait() const {
    InterruptBlock block = interrupt_;
    Send(Request::kInterruptWait, block);
    return block.result;
  }

  // Runs `handler` on a thread of its own at each interrupt, until it returns false or the interrupt is disabled.
  void Listen(std::function<bool(WaitResult)> handler) {
    ASSERT_EQ(Enable(), Status::kSuccess);
    thread_ = std::thread([this, handler = std::move(handler)] {
      for (WaitResult result; (result = Wait()) != WaitResult::kDisabled && handler(result);) continue;
    });
  }

  // Starts the engine, and calls `tick` at the end of each period.
  void RunCycle(std::function<void()> tick, uint16_t timing = kMillisecondTiming) {
    Write(kDdaTiming, timing);
    Arm();
    Write(kDdaControl, kRunAllAxes | kCycleInterrupt);
    Listen([this, tick = std::move(tick)](WaitResult) {
      Arm();
      if (Read(kDdaStatus) != 0) tick();
      return true;
    });
  }

 private:
  bool IsIsa() const { return Item(kChipItem).length == 32; }

  static uint32_t Move(TransferCommand command, uint32_t address, uint32_t data = 0) {
    Transfer transfer{command, address, data};
    Send(Request::kTransfer, transfer);
    return transfer.data;
  }

  uint32_t AddressOf(int offset) {
    const uint32_t base = Item(kChipItem).address;
    if (!IsIsa()) return base + offset;
    Move(TransferCommand::kPortWriteWord, base + 30, offset / 32);
    return base + offset % 32;
  }

  RegistrationBlock registration_;
  InterruptBlock interrupt_{};
  std::thread thread_;
};

// The default rack, paused.
class RackTest : public testing::Test {
 protected:
  RackTest() {
    VCARD_RestoreDefaults();
    VCARD_Pause();
  }

  ~RackTest() override {
    EXPECT_EQ(VCARD_CountHandles(), 0);
    EXPECT_EQ(VCARD_CountRegistrations(), 0);
  }
};

}  // namespace virtualcard_test
