#include "driver/pci/spaces.h"

#include <cstddef>

namespace driver::pci {
namespace {

template <typename Unit>
Unit Exchange(Access& access, Space number, int offset, Direction direction, Unit value) {
  const CardRecord& record = *access.card.record;
  const AddressSpace& space = record.spaces[number];
  if (!access.Require(space.item && offset + sizeof(Unit) - 1 <= space.mask)) return 0;

  if (space.IsMemory()) {
    volatile auto* const cell = reinterpret_cast<Unit*>(static_cast<std::byte*>(space.item->mapping) + offset);
    if (direction == Direction::kRead) return *cell;
    *cell = value;
    return value;
  }
  uint16_t data = value;
  access.Require(
      TransferSingle(record, space, offset, direction, sizeof(Unit) == 1 ? Width::kByte : Width::kWord, data));
  return data;
}

}  // namespace

uint8_t ReadCardByte(Access& access, Space space, int offset) {
  return Exchange<uint8_t>(access, space, offset, Direction::kRead, 0);
}

uint16_t ReadCardWord(Access& access, Space space, int offset) {
  return Exchange<uint16_t>(access, space, offset, Direction::kRead, 0);
}

void WriteCardByte(Access& access, Space space, int offset, uint8_t value) {
  Exchange(access, space, offset, Direction::kWrite, value);
}

void WriteCardWord(Access& access, Space space, int offset, uint16_t value) {
  Exchange(access, space, offset, Direction::kWrite, value);
}

}  // namespace driver::pci
