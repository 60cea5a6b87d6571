#include "driver/card_record.h"

namespace driver {
namespace {

device::TransferCommand CommandFor(const AddressSpace& space, Direction direction, Width width) {
  using enum device::TransferCommand;
  static constexpr device::TransferCommand kCommands[2][2][2] = {
      {{kPortReadByte, kPortReadWord}, {kPortWriteByte, kPortWriteWord}},
      {{kMemoryReadByte, kMemoryReadWord}, {kMemoryWriteByte, kMemoryWriteWord}},
  };
  return kCommands[space.IsMemory()][direction == Direction::kWrite][width == Width::kWord];
}

}  // namespace

CardRecord::~CardRecord() {
  StopCardInterrupt();
  if (registration.cardHandle != 0) kernel.Send(device::Request::kUnregisterCard, registration);
}

bool CardRecord::Register() {
  return kernel.Send(device::Request::kRegisterCard, registration) && registration.cardHandle != 0;
}

void CardRecord::StopCardInterrupt() {
  if (interruptThread) interruptThread->StopInterruptThread(kernel);
}

bool TransferSingle(const CardRecord& record, const AddressSpace& space, int offset, Direction direction, Width width,
                    uint16_t& data) {
  device::Transfer transfer{CommandFor(space, direction, width), space.item->address + offset, data};
  if (!record.kernel.Send(device::Request::kTransfer, transfer)) return false;
  data = transfer.data;
  return true;
}

}  // namespace driver
