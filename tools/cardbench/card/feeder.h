// Keeps the six DDA command FIFOs fed with the test pattern of the DDA settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "chipway.h"
#include "tools/cardbench/settings/record.h"

namespace cardbench {

// The largest number of pulses, in either direction, that one DDA command holds.
inline constexpr int32_t kMaxCommandPulses = 32767;

// The number of commands in a channel's whole pattern. A negative `times` or `repeat` counts as 0.
int64_t PatternLength(const _DDA_SETTING& dda, int channel);

// RUN's first filling and the DDA interrupt may feed at the same moment; the lock keeps them from sending a command
// twice or from both taking a FIFO's last place.
class PulseFeeder {
 public:
  // Takes a copy of the pattern and goes back to its start.
  void Restart(const _DDA_SETTING& dda);

  // Fills the FIFO of each channel whose stock flag is set; the cycle flag alone adds one command to a channel.
  void Feed(const _DDA_INT_CONDITION& condition, uint16_t card);

  int64_t CommandsSent(int channel) const { return sent_[channel]; }

 private:
  bool SendNext(uint16_t channel, uint16_t card);

  std::mutex lock_;
  _DDA_SETTING pattern_;
  PerChannel<std::atomic<int64_t>> sent_{};  // written under the lock, read without
};

}  // namespace cardbench
