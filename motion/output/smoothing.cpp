#include "motion/output/smoothing.h"

#include <algorithm>

#include "motion/core/numeric.h"

namespace motion {

void PulseSmoother::SetSmoothingLength(int32_t ticks) {
  if (HasLength(ticks)) return;
  length_ = Limit(ticks);
  index_ = 0;
}

void PulseSmoother::AverageGroupPulses(PerSlot<int32_t>& pulses) {
  ticksUntilEmpty_ = pulses != PerSlot<int32_t>{} ? length_ : std::max(ticksUntilEmpty_ - 1, 0);
  PerSlot<int32_t>& oldest = ring_[index_];
  for (int slot = 0; slot < kSlots; ++slot) {
    sum_[slot] += int64_t{pulses[slot]} - oldest[slot];
    oldest[slot] = pulses[slot];
    remainder_[slot] += sum_[slot] % length_;
    const int carry = remainder_[slot] >= length_ ? 1 : remainder_[slot] <= -length_ ? -1 : 0;
    remainder_[slot] -= carry * length_;
    pulses[slot] = Saturate(sum_[slot] / length_ + carry);
  }
  if (++index_ == length_) index_ = 0;
}

void PulseSmoother::Discard() {
  if (!HasSmoothingRemainder()) return;
  std::fill_n(ring_.begin(), length_, PerSlot<int32_t>{});
  sum_ = remainder_ = {};
  ticksUntilEmpty_ = 0;
}

}  // namespace motion
