#include "driver/pci/eeprom.h"

#include <chrono>
#include <thread>

#include "driver/pci/spaces.h"

namespace driver::pci {
namespace {

constexpr int kSerialPort = 83;
enum Line : uint8_t { kClock = 0x01, kChipSelect = 0x02, kDataIn = 0x04, kDataOut = 0x08 };

// A start bit, two bits of opcode and six of address.
enum Command : uint16_t {
  kRead = 0b1'10'000000,
  kWrite = 0b1'01'000000,
  kWriteEnable = 0b1'00'110000,
  kWriteDisable = 0b1'00'000000,
};
constexpr int kCommandBits = 9;
constexpr int kWordBits = 16;
constexpr uint16_t EEPROM_IDENTITY_ADDRESS = 32;

// A write takes some 10 ms.
constexpr int kMaxPolls = 100;
constexpr std::chrono::milliseconds kPollPause{1};

uint8_t ReadPort(Access& access) { return ReadCardByte(access, kBridgeSpace, kSerialPort); }
void Raise(Access& access, uint8_t lines) {
  WriteCardByte(access, kBridgeSpace, kSerialPort, ReadPort(access) | lines);
}
void Lower(Access& access, uint8_t lines) {
  WriteCardByte(access, kBridgeSpace, kSerialPort, ReadPort(access) & ~lines);
}

void Send(Access& access, uint16_t bits, int count) {
  while (count-- > 0) {
    if (bits >> count & 1) {
      Raise(access, kDataIn);
    } else {
      Lower(access, kDataIn | kClock);
    }
    Raise(access, kClock);
    Lower(access, kClock);
  }
}

// Ends whatever came before and begins a command.
void SendCommand(Access& access, uint16_t command) {
  Lower(access, kChipSelect);
  Lower(access, kClock);
  Raise(access, kChipSelect);
  Send(access, command, kCommandBits);
}

void WriteIdentity(Access& access, uint16_t identity) {
  SendCommand(access, kWriteEnable);
  SendCommand(access, kWrite | EEPROM_IDENTITY_ADDRESS);
  Send(access, identity, kWordBits);
  Lower(access, kChipSelect);
  Raise(access, kChipSelect);
  for (int poll = 0; poll < kMaxPolls && !(ReadPort(access) & kDataOut) && access.Ok(); ++poll) {
    std::this_thread::sleep_for(kPollPause);
  }
  SendCommand(access, kWriteDisable);
  Lower(access, kChipSelect);
}

// Takes the opening lock in place of the card's. That keeps the card open and the serial port to one user, and the
// card's routines, which feed the motors, are not held up for the milliseconds that the EEPROM takes.
template <typename Action>
bool OnEeprom(uint16_t index, Action action) {
  Card* const card = FindCard(index);
  const std::lock_guard guard(OpeningLock());
  if (!card || !card->IsCardOpen()) return false;
  Access access(*card);
  action(access);
  return access.Ok();
}

}  // namespace

uint16_t ReadIdentity(Access& access) {
  SendCommand(access, kRead | EEPROM_IDENTITY_ADDRESS);
  uint16_t identity = 0;
  for (int bit = 0; bit < kWordBits; ++bit) {
    Raise(access, kClock);
    identity = identity << 1 | ((ReadPort(access) & kDataOut) != 0);
    Lower(access, kClock);
  }
  Lower(access, kChipSelect);
  return identity;
}

}  // namespace driver::pci

using namespace driver;
using namespace driver::pci;

uint16_t CHIPWAY_CALL EEPROM_ReadWord(uint16_t card) {
  uint16_t identity = 0;
  return OnEeprom(card, [&](Access& access) { identity = ReadIdentity(access); }) ? identity : 0;
}

void CHIPWAY_CALL EEPROM_WriteWord(uint16_t value, uint16_t card) {
  OnEeprom(card, [&](Access& access) { WriteIdentity(access, value); });
}
