// Waiting for an encoder's index pulse. The chip latches the count at the pulse, so the place is exact however late
// the interrupt is served.
#pragma once

#include <cstdint>

#include "motion/core/axis_param.h"

namespace motion::homing {

// The index of one channel, for one run.
class IndexWatch {
 public:
  IndexWatch() = default;
  // `home` is the channel's own record, also for a mirror.
  IndexWatch(uint16_t card, uint16_t channel, const HomePart& home);

  // Sets the latch and enables the interrupt. Nothing that came before counts.
  void Arm();
  // Disables the interrupt, whoever has enabled it.
  void Silence();
  // The same, if it was this watch.
  void Disarm();

  // From the encoder routine. Of the interrupts between two polls only the first counts.
  void Count(int32_t latch);
  // For an encoder that already stands on its index, and so would give no pulse.
  void SeeAt(int32_t count);
  // Whether the awaited pulse has come; its interrupt is then disabled.
  bool Poll();

  bool IsArmed() const { return armed_; }
  int32_t Latch() const { return latch_; }  // times the gear rate

 private:
  uint16_t card_ = 0, channel_ = 0;
  uint16_t triggerMode_ = 0;
  int32_t toPass_ = 0;  // pulses before the one that counts
  bool armed_ = false;
  bool ready_ = false;  // polled since the last pulse
  bool seen_ = false;
  int32_t latch_ = 0;
};

}  // namespace motion::homing
