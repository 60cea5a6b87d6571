// The position loop: for each axis the pulses commanded less the counts seen, and the DAC command made of that.
#pragma once

#include "virtualcard/chip/basics.h"

namespace virtualcard {

class PositionLoop {
 public:
  uint16_t Read(int offset);
  void Write(int offset, uint16_t value);

  void AddError(int axis, int64_t error);
  void ClearErrors() { errors_ = {}; }
  // The error times the gain times 2^shift, as a DAC code; 0 while the loop is stopped.
  int16_t Command(int axis) const;

  Flags flags;

 private:
  std::array<int16_t, kAxes> errors_{};
  std::array<uint16_t, kAxes> gains_{};
  uint16_t interruptsEnabled_ = 0, control_ = 0;
};

}  // namespace virtualcard
