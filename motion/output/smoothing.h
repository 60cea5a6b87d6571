// Ramps after interpolation: a moving average over each axis's pulses, which loses none of them.
#pragma once

#include "motion/core/dimensions.h"

namespace motion {

class PulseSmoother {
 public:
  static constexpr int32_t kMostTicks = 1024;

  // Whether pulses are still held back: some entry of the ring is not 0, even if they add up to 0.
  bool HasSmoothingRemainder() const { return ticksUntilEmpty_ > 0; }
  bool HasLength(int32_t ticks) const { return length_ == Limit(ticks); }
  bool IsOn() const { return on_; }

  // Only while there is no remainder.
  void SetPulseSmoothing(bool on) { on_ = on; }
  void SetSmoothingLength(int32_t ticks);

  // Replaces one tick's pulses by the average.
  void AverageGroupPulses(PerSlot<int32_t>& pulses);

  // Forgets the pulses that are held back, and keeps the settings.
  void Discard();

 private:
  static int32_t Limit(int32_t ticks) { return ticks < 1 ? 1 : ticks > kMostTicks ? kMostTicks : ticks; }

  bool on_ = false;
  int32_t length_ = 1;
  int32_t index_ = 0;
  int32_t ticksUntilEmpty_ = 0;
  PerSlot<int64_t> sum_{};
  PerSlot<int64_t> remainder_{};  // of the divisions so far, in 1/length pulses
  std::array<PerSlot<int32_t>, kMostTicks> ring_{};
};

}  // namespace motion
