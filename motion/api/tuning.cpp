// The exports that take or give one value for each channel of a card: pulse limits, gains and error counters. On both
// buses they go through the mailbox, so that a change falls between two ticks.
#include <algorithm>
#include <span>

#include "motion/api/wrapper.h"
#include "motion/output/channel_output.h"

using namespace motion;
using namespace motion::wrapper;

namespace {

int SetPulseLimits(_CARD_REQUEST_CODE code, PerChannelOfCard<uint32_t> limits, uint16_t card) {
  return WithTarget(ValidCard(card), std::ranges::max(limits) <= kMostPulseLimit,
                    [&] { return PostCardRequest({.code = code, .card = card, .data = &limits}); });
}

template <class T, class Stored>
int GetByChannel(const PerChannelOfCard<T*>& places, uint16_t card, Stored stored) {
  return WithTarget(ValidCard(card), true, [&]() -> int {
    for (int channel = 0; channel < kChannels; ++channel) {
      if (places[channel]) *places[channel] = stored(channel);
    }
    return KOR_OK;
  });
}

int GetPulseLimits(uint32_t ChannelOutput::*limit, const PerChannelOfCard<uint32_t*>& places, uint16_t card) {
  return GetByChannel(places, card, [&](int channel) { return gOutputs[card][channel].*limit; });
}

}  // namespace

int MOVER_CALL KOR_SetMaxPulseSpeed(uint32_t limit0, uint32_t limit1, uint32_t limit2, uint32_t limit3, uint32_t limit4,
                                    uint32_t limit5, uint16_t card) {
  return SetPulseLimits(REQ_SET_MAX_PULSE_SPEED, {limit0, limit1, limit2, limit3, limit4, limit5}, card);
}

int MOVER_CALL KOR_SetMaxPulseAcc(uint32_t limit0, uint32_t limit1, uint32_t limit2, uint32_t limit3, uint32_t limit4,
                                  uint32_t limit5, uint16_t card) {
  return SetPulseLimits(REQ_SET_MAX_PULSE_ACC, {limit0, limit1, limit2, limit3, limit4, limit5}, card);
}

int MOVER_CALL KOR_GetMaxPulseSpeed(uint32_t* limit0, uint32_t* limit1, uint32_t* limit2, uint32_t* limit3,
                                    uint32_t* limit4, uint32_t* limit5, uint16_t card) {
  return GetPulseLimits(&ChannelOutput::maxPulseSpeed, {limit0, limit1, limit2, limit3, limit4, limit5}, card);
}

int MOVER_CALL KOR_GetMaxPulseAcc(uint32_t* limit0, uint32_t* limit1, uint32_t* limit2, uint32_t* limit3,
                                  uint32_t* limit4, uint32_t* limit5, uint16_t card) {
  return GetPulseLimits(&ChannelOutput::maxPulseAcc, {limit0, limit1, limit2, limit3, limit4, limit5}, card);
}

int MOVER_CALL KOR_SetPGain(uint16_t gain0, uint16_t gain1, uint16_t gain2, uint16_t gain3, uint16_t gain4,
                            uint16_t gain5, uint16_t card) {
  const PerChannelOfCard<uint16_t> gains = {gain0, gain1, gain2, gain3, gain4, gain5};
  return WithTarget(ValidCard(card), true, [&]() -> int {
    const std::span<const uint16_t> used(gains.data(), GetCardChannelCount(card));
    if (!std::ranges::all_of(used, IsSoundGain)) return KOR_ERR_ARGUMENT;
    // The chip has no gain 0, and keeps the one that it has.
    PerChannelOfCard<uint16_t> before{};
    for (int channel = 0; channel < std::ssize(used); ++channel) {
      before[channel] = GetStoredPGain(channel, card);
      if (used[channel] != 0) StorePGain(used[channel], channel, card);
    }
    const int result = PostCardRequest({.code = REQ_SET_PGAIN, .card = card, .data = &before});
    // A request that has not run has changed no chip.
    if (result == KOR_ERR_TIMEOUT || result == KOR_ERR_NOT_RUNNING) {
      for (int channel = 0; channel < std::ssize(used); ++channel) StorePGain(before[channel], channel, card);
    }
    return result;
  });
}

int MOVER_CALL KOR_GetPGain(uint16_t* gain0, uint16_t* gain1, uint16_t* gain2, uint16_t* gain3, uint16_t* gain4,
                            uint16_t* gain5, uint16_t card) {
  return GetByChannel<uint16_t>({gain0, gain1, gain2, gain3, gain4, gain5}, card,
                                [&](int channel) { return GetStoredPGain(channel, card); });
}

int MOVER_CALL KOR_GetErrorCount(int32_t* count0, int32_t* count1, int32_t* count2, int32_t* count3, int32_t* count4,
                                 int32_t* count5, uint16_t card) {
  PerChannelOfCard<int32_t*> places = {count0, count1, count2, count3, count4, count5};
  const SystemGuard guard;
  if (!IsCardValid(card)) return KOR_ERR_ARGUMENT;
  return PostCardRequest({.code = REQ_GET_ERROR_COUNT, .card = card, .data = &places});
}
