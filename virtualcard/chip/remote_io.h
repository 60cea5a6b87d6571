// One remote I/O set: a master that keeps copies of the words of three slaves.
#pragma once

#include "virtualcard/chip/basics.h"
#include "virtualcard/chip/machine.h"

namespace virtualcard {

class RemoteIo {
 public:
  uint16_t Read(int offset);
  void Write(int offset, uint16_t value);

  // Exchanges words with the slaves that can be reached. Returns the input interrupts raised, as in the flags.
  uint32_t Transfer(const RemoteSlaves& slaves);
  uint16_t SlaveOutput(int slave, int word) const { return delivered_[slave][word]; }

  Flags flags;

 private:
  int FailureMet(const RemoteSlaves& slaves) const;
  uint16_t Status() const;

  RemoteWords inputs_{}, outputs_{}, delivered_{};
  std::array<uint8_t, kRemoteSlaves> types_{};
  uint16_t control_ = 0;
  bool interruptsOnFailure_ = false;
  int failure_ = 0;  // the VCARD_REMOTE value of the last transfer
};

}  // namespace virtualcard
