// What an open card holds of the kernel driver: a handle, the card's resources and its interrupt. The record gives all
// of them back when it ends, however far the opening got.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "driver/interrupt_thread.h"
#include "driver/kernel_driver.h"

namespace driver {

enum class Direction { kRead, kWrite };
enum class Width { kByte, kWord };

struct AddressSpace {
  const device::ResourceItem* item = nullptr;  // in the record's resources; null when the card has no such space
  uint32_t mask = 0;                           // covers every offset within the space

  bool IsMemory() const { return item->kind == device::ItemKind::kMemory; }
};

struct CardRecord {
  static constexpr int kSpaces = 7;  // BAR0 to BAR5 and the expansion ROM; an ISA card has only the first

  KernelDriver kernel;
  device::RegistrationBlock registration{};
  std::array<AddressSpace, kSpaces> spaces{};
  const device::ResourceItem* interruptItem = nullptr;
  std::shared_ptr<InterruptThread> interruptThread;

  ~CardRecord();

  // Locks the resources for this process; false when the card is in use.
  bool Register();
  void StopCardInterrupt();
};

// One read or write through the kernel driver, in a space that is present. A read leaves its result in `data`.
bool TransferSingle(const CardRecord& record, const AddressSpace& space, int offset, Direction direction, Width width,
                    uint16_t& data);

}  // namespace driver
