// The position-loop page.
#include "virtualcard/chip/position_loop.h"

#include <algorithm>

namespace virtualcard {
namespace {

// The page opens with an error counter (read) or a gain word (write) for each axis.
enum Register { kInterrupts = 12, kControl = 14 };

// Bit a of the control word enables the error counter of axis a.
enum ControlBit { kFirstClear = 8, kStart = 15 };

constexpr int kGainBits = 8;
constexpr int kShiftBits = 3;
constexpr int kShiftRightBit = 11;

int16_t Saturate(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

uint16_t PositionLoop::Read(int offset) {
  if (offset < kInterrupts) return errors_[offset / kWordBytes];
  return offset == kInterrupts ? flags.Take() : 0;
}

void PositionLoop::Write(int offset, uint16_t value) {
  if (offset < kInterrupts) {
    gains_[offset / kWordBytes] = value;
  } else if (offset == kInterrupts) {
    interruptsEnabled_ = value;
  } else if (offset == kControl) {
    control_ = value;
    for (int axis = 0; axis < kAxes; ++axis) {
      if (Bit(value, kFirstClear + axis)) errors_[axis] = 0;
    }
  }
}

void PositionLoop::AddError(int axis, int64_t error) {
  if (!Bit(control_, axis)) return;
  const int64_t sum = errors_[axis] + error;
  errors_[axis] = Saturate(sum);
  flags.Raise(BitIf(errors_[axis] != sum && Bit(interruptsEnabled_, axis), axis));
}

int16_t PositionLoop::Command(int axis) const {
  if (!Bit(control_, kStart)) return 0;
  const int64_t product = int64_t{errors_[axis]} * Field(gains_[axis], 0, kGainBits);
  const uint32_t shift = Field(gains_[axis], kGainBits, kShiftBits);
  return Saturate(Bit(gains_[axis], kShiftRightBit) ? product >> shift : product << shift);
}

}  // namespace virtualcard
