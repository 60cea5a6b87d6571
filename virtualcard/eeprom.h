// The serial EEPROM behind a PCI card's bridge: 64 words, driven bit by bit over three lines.
#pragma once

#include <array>
#include <cstdint>

namespace virtualcard {

class Eeprom {
 public:
  explicit Eeprom(uint16_t identity);

  // The levels of the three lines into the EEPROM. It takes a bit at each rising clock edge while it is selected.
  void Drive(bool select, bool clock, bool data);
  bool DataOut() const { return dataOut_ && !(selected_ && busyPolls_ > 0); }
  // A write takes a few looks at the data line to finish, so a driver that does not wait for it loses the word.
  void Poll();

  uint16_t Identity() const;

 private:
  void TakeBit(bool bit);
  void EndCommand();

  std::array<uint16_t, 64> words_;
  bool selected_ = false, clock_ = false, dataOut_ = true;
  bool writable_ = false;
  int bitCount_ = 0;  // of the command under way, from its start bit
  uint32_t opcode_ = 0, address_ = 0;
  uint16_t data_ = 0;
  int busyPolls_ = 0;
};

}  // namespace virtualcard
