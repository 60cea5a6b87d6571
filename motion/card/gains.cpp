#include "motion/card/gains.h"

#include "motion/card/access.h"

namespace motion {
namespace {

constexpr uint16_t kMostGainMantissa = 127;
constexpr int kMostGainShift = 7;

// Written by start-up, by KOR_SetPGain and by the programming of the chip; guarded by the system lock.
constinit PerChannel<uint16_t> gGains{};

}  // namespace

void ResetGains() {
  for (auto& gains : gGains) gains.fill(kDefaultGain);
}

bool IsSoundGain(uint16_t gain) { return gain <= kMostGainMantissa << kMostGainShift; }

void StorePGain(uint16_t gain, uint16_t channel, uint16_t card) { gGains[card][channel] = gain; }

uint16_t GetStoredPGain(uint16_t channel, uint16_t card) { return gGains[card][channel]; }

bool ProgramGain(uint16_t channel, uint16_t card) {
  uint16_t& gain = gGains[card][channel];
  int shift = 0;
  while (gain >> shift > kMostGainMantissa) ++shift;
  const uint16_t mantissa = gain >> shift;
  gain = mantissa << shift;
  return VARNO_PCL_SetScaleGain(channel, mantissa, -shift, card) != 0;
}

bool ProgramGains(uint16_t card, const std::array<uint16_t, kChannels>& before) {
  bool done = true;
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
    if (ProgramGain(channel, card)) continue;
    gGains[card][channel] = before[channel];
    done = false;
  }
  return done;
}

}  // namespace motion
