// A command is a start bit, two bits of opcode and six of address; sixteen data bits follow a read or a write. The
// most significant bit always comes first.
#include "virtualcard/eeprom.h"

#include <utility>

#include "virtualcard/chip/basics.h"

namespace virtualcard {
namespace {

constexpr int kOpcodeEnd = 3;
constexpr int kAddressEnd = 9;
constexpr int kDataEnd = kAddressEnd + kWordBits;

// A control command has its meaning in the two high bits of the address.
enum Opcode : uint32_t { kControl = 0, kWrite = 1, kRead = 2 };
enum Control : uint32_t { kDisableWrites = 0, kEnableWrites = 3 };
constexpr int kControlShift = 4;

constexpr int kIdentityAddress = 32;
constexpr uint16_t kErased = 0xFFFF;
constexpr int kPollsOfAWrite = 3;

}  // namespace

Eeprom::Eeprom(uint16_t identity) {
  words_.fill(kErased);
  words_[kIdentityAddress] = identity;
}

void Eeprom::Drive(bool select, bool clock, bool data) {
  const bool wasSelected = std::exchange(selected_, select);
  const bool risingEdge = !std::exchange(clock_, clock) && clock;
  if (wasSelected && !select) EndCommand();
  if (select && risingEdge) TakeBit(data);
}

void Eeprom::Poll() {
  if (selected_ && busyPolls_ > 0 && --busyPolls_ == 0) words_[address_] = data_;
}

uint16_t Eeprom::Identity() const { return words_[kIdentityAddress]; }

void Eeprom::TakeBit(bool bit) {
  if (bitCount_ == 0) {
    if (!bit) return;
    opcode_ = address_ = 0;
    busyPolls_ = 0;
  } else if (bitCount_ < kOpcodeEnd) {
    opcode_ = opcode_ << 1 | uint32_t{bit};
  } else if (bitCount_ < kAddressEnd) {
    address_ = address_ << 1 | uint32_t{bit};
  } else if (bitCount_ < kDataEnd) {
    data_ = data_ << 1 | uint32_t{bit};
    if (opcode_ == kRead) dataOut_ = Bit(words_[address_], kDataEnd - 1 - bitCount_);
  }
  if (bitCount_ <= kDataEnd) ++bitCount_;
}

void Eeprom::EndCommand() {
  if (opcode_ == kControl && bitCount_ == kAddressEnd) {
    if (address_ >> kControlShift == kEnableWrites) writable_ = true;
    if (address_ >> kControlShift == kDisableWrites) writable_ = false;
  }
  if (opcode_ == kWrite && bitCount_ == kDataEnd && writable_) busyPolls_ = kPollsOfAWrite;
  bitCount_ = 0;
  dataOut_ = true;
}

}  // namespace virtualcard
