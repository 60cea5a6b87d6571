// A channel's place in its pattern is just the number of commands that it has been sent.
#include "tools/cardbench/card/feeder.h"

#include <algorithm>
#include <bitset>

namespace cardbench {

int64_t PatternLength(const _DDA_SETTING& dda, int channel) {
  return int64_t{std::max(dda.repeat[channel], 0)} * std::max(dda.times[channel], 0);
}

void PulseFeeder::Restart(const _DDA_SETTING& dda) {
  const std::lock_guard guard(lock_);
  pattern_ = dda;
  for (auto& sent : sent_) sent = 0;
}

// One command a channel in each round, so that no FIFO runs dry while another is being filled.
void PulseFeeder::Feed(const _DDA_INT_CONDITION& condition, uint16_t card) {
  const std::lock_guard guard(lock_);
  std::bitset<kChannels> done;
  while (!done.all()) {
    for (uint16_t channel = 0; channel < kChannels; ++channel) {
      if (done[channel]) continue;
      const bool fill = condition.stock[channel];
      const bool sent = (fill || condition.cycle) && SendNext(channel, card);
      done[channel] = !(sent && fill);
    }
  }
}

// False when the pattern is used up or the FIFO is full.
bool PulseFeeder::SendNext(uint16_t channel, uint16_t card) {
  if (sent_[channel] >= PatternLength(pattern_, channel)) return false;
  int16_t full = 0;
  if (!VARNO_DDA_CheckFIFOFull(channel, &full, card) || full) return false;

  const int64_t repeatsDone = sent_[channel] / pattern_.times[channel];
  const int32_t pulses = std::clamp(pattern_.pulse[channel], -kMaxCommandPulses, kMaxCommandPulses);
  const bool backwards = pattern_.reverse[channel] && repeatsDone % 2 != 0;
  VARNO_DDA_SendPulse(channel, static_cast<int16_t>(backwards ? -pulses : pulses), card);
  ++sent_[channel];
  return true;
}

}  // namespace cardbench
