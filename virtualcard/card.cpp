// Turns a transfer into bus cycles, and keeps the access log.
#include "virtualcard/card.h"

#include <atomic>
#include <cstring>

namespace virtualcard {
namespace {

using device::ItemKind;
using device::TransferCommand;

constexpr uint32_t kByteBits = 8;

struct Operation {
  ItemKind kind;
  bool isWrite;
  uint32_t bytes;
};

std::optional<Operation> DecodeKernelCommand(TransferCommand command) {
  switch (command) {
    case TransferCommand::kKernelPortRead:
      return Operation{ItemKind::kIo, false, 1};
    case TransferCommand::kKernelPortWrite:
      return Operation{ItemKind::kIo, true, 1};
    case TransferCommand::kKernelMemoryRead:
      return Operation{ItemKind::kMemory, false, 1};
    case TransferCommand::kKernelMemoryWrite:
      return Operation{ItemKind::kMemory, true, 1};
    default:
      return std::nullopt;
  }
}

// Each kind of range has six commands in a row: three widths of read, then three of write.
std::optional<Operation> Decode(TransferCommand command, uint32_t thread) {
  if (thread == kKernelThread) return DecodeKernelCommand(command);
  constexpr uint32_t kWidths = 3;
  const bool isMemory = command >= TransferCommand::kMemoryReadByte;
  const TransferCommand first = isMemory ? TransferCommand::kMemoryReadByte : TransferCommand::kPortReadByte;
  const uint32_t index = static_cast<uint32_t>(command) - static_cast<uint32_t>(first);
  if (index >= 2 * kWidths) return std::nullopt;
  return Operation{isMemory ? ItemKind::kMemory : ItemKind::kIo, index >= kWidths, 1U << index % kWidths};
}

}  // namespace

uint32_t ThreadTag() {
  static std::atomic<uint32_t> last = kKernelThread;
  thread_local const uint32_t tag = ++last;
  return tag;
}

Card::Range* Card::FindRange(ItemKind kind, uint32_t address) {
  for (Range& range : ranges_) {
    if (range.kind == kind && address - range.address < range.length) return &range;
  }
  return nullptr;
}

// Ranges are whole dwords long, so an aligned transfer that begins in one also ends in it.
bool Card::Accepts(const device::Transfer& transfer, uint32_t thread) {
  const std::optional<Operation> operation = Decode(transfer.command, thread);
  const Range* range = operation ? FindRange(operation->kind, transfer.address) : nullptr;
  return range && operation->bytes >= range->unit && (transfer.address - range->address) % operation->bytes == 0;
}

bool Card::Perform(device::Transfer& transfer, uint32_t thread) {
  const std::optional<Operation> operation = Decode(transfer.command, thread);
  if (!operation || !Accepts(transfer, thread)) return false;
  Range& range = *FindRange(operation->kind, transfer.address);
  const auto unitBits = static_cast<int>(range.unit * kByteBits);
  uint32_t data = 0;
  for (uint32_t byte = 0; byte < operation->bytes; byte += range.unit) {
    const auto shift = static_cast<int>(byte * kByteBits);
    // A read that nothing answers gives all ones.
    const uint32_t value = Field(operation->isWrite ? transfer.data : ~0U, shift, unitBits);
    VCARD_Access access{range.space, static_cast<uint16_t>(transfer.address - range.address + byte),
                        static_cast<uint16_t>(value), operation->isWrite, thread};
    if (!Has(VCARD_FAULT_GONE)) Access(range, access);
    if (logging) log.push_back(access);
    data |= uint32_t{access.value} << shift;
  }
  if (!operation->isWrite) transfer.data = data;
  return true;
}

bool Card::IsInterrupting(uint32_t irq) const {
  return !acknowledged_ && !Has(VCARD_FAULT_GONE | VCARD_FAULT_SILENT) && chip.InterruptSource() != 0 &&
         PassesInterrupts(irq);
}

void Card::AdvanceTo(Cycles now) {
  chip.AdvanceTo(now);
  acknowledged_ = false;
}

uint8_t* Card::Memory(int space) {
  for (Range& range : ranges_) {
    if (range.space == space && range.kind == ItemKind::kMemory) return range.memory.data();
  }
  return nullptr;
}

uint16_t Card::LastWrite(int offset) {
  if (!InRange(offset, kChipBytes) || offset % kWordBytes != 0) return 0;
  uint16_t word = chip.GetHistory().lastWrites[offset / kWordBytes];
  if (const uint8_t* memory = Memory(VCARD_SPACE_CHIP)) std::memcpy(&word, memory + offset, sizeof word);
  return word;
}

void Card::AccessChip(VCARD_Access& access) {
  if (access.isWrite) {
    chip.Write(access.offset, access.value);
  } else {
    access.value = chip.Read(access.offset);
  }
  if (acknowledged_ && chip.InterruptSource() == 0) acknowledged_ = false;
}

void Card::Access(Range& range, VCARD_Access& access) {
  if (range.kind == ItemKind::kIo) {
    AccessPort(access);
  } else if (access.isWrite) {
    range.memory[access.offset] = static_cast<uint8_t>(access.value);
  } else {
    access.value = range.memory[access.offset];
  }
}

}  // namespace virtualcard
