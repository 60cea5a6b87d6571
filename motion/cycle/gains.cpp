#include "motion/cycle/gains.h"

#include "motion/card/access.h"

namespace motion {
namespace {

constexpr uint16_t kMostGainMantissa = 127;
constexpr int kMostGainShift = 7;

// Written by start-up, by KOR_SetPGain and by its request; guarded by the system lock.
constinit PerChannel<uint16_t> gGains{};

}  // namespace

void ResetGains() {
  for (auto& gains : gGains) gains.fill(kDefaultGain);
}

bool StorePGain(uint16_t gain, uint16_t channel, uint16_t card) {
  if (gain > kMostGainMantissa << kMostGainShift) return false;
  gGains[card][channel] = gain;
  return true;
}

uint16_t GetStoredPGain(uint16_t channel, uint16_t card) { return gGains[card][channel]; }

bool ProgramGains(uint16_t card) {
  bool done = true;
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
    uint16_t& gain = gGains[card][channel];
    if (gain == 0) continue;  // the chip has no such gain, and keeps the one that it has
    int shift = 0;
    while (gain >> shift > kMostGainMantissa) ++shift;
    const uint16_t mantissa = gain >> shift;
    gain = mantissa << shift;
    done &= VARNO_PCL_SetScaleGain(channel, mantissa, -shift, card) != 0;
  }
  return done;
}

}  // namespace motion
