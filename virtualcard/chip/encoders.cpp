// A period's counts arrive in one piece, so what happens on the way (an index, the compare value) is worked out from
// the move and not found by counting through it.
#include "virtualcard/chip/encoders.h"

#include <algorithm>
#include <cstdlib>

namespace virtualcard {
namespace {

constexpr int kGroupChannels = 3;
constexpr int kChannelBytes = 8;

// Within a channel's eight bytes.
enum ReadRegister { kCountLow = 0, kCountHigh = 2, kLatchLow = 4, kLatchHigh = 6 };
enum WriteRegister { kCompareLow = 0, kCompareHigh = 2, kInput = 4, kTrigger = 6 };
// After the channels. The last two are on the first group's page only.
enum GroupRegister { kInterrupts = 24, kControl = 26, kClear = 28 };

enum InputBit { kInverseC = 0, kSwapAB = 1, kInverseB = 2, kInverseA = 3 };
enum Flag { kFirstCompareFlag = 0, kFirstIndexFlag = 3 };
constexpr int kRepeatBit = 15;
constexpr int kStartBit = 15;

bool IsReversed(uint16_t input) { return Bit(input, kSwapAB) != (Bit(input, kInverseA) != Bit(input, kInverseB)); }

// Whether a 32-bit counter arrives at `target` during the move.
bool Reaches(uint32_t from, int64_t counts, uint32_t target) {
  const uint32_t distance = counts > 0 ? target - from : from - target;
  return distance != 0 && distance <= std::abs(counts);
}

}  // namespace

uint16_t Encoders::Read(int group, int offset, const Machine& machine) {
  if (offset >= kInterrupts) return offset == kInterrupts ? Status(group, machine) : 0;
  Channel& channel = channels_[group * kGroupChannels + offset / kChannelBytes];
  const int word = offset % kChannelBytes;
  if (word < kLatchLow) return channel.countHold.Read(channel.count, word == kCountHigh);
  return channel.latchHold.Read(channel.latch, word == kLatchHigh);
}

void Encoders::Write(int group, int offset, uint16_t value) {
  if (offset < kInterrupts) {
    Channel& channel = channels_[group * kGroupChannels + offset / kChannelBytes];
    const int word = offset % kChannelBytes;
    if (word == kInput) {
      channel.input = value;
    } else if (word == kTrigger) {
      channel.trigger = value;
      channel.latched = false;
    } else {
      SetHalf(channel.compare, word == kCompareHigh, value);
    }
  } else if (offset == kInterrupts) {
    interruptsEnabled_[group] = value;
  } else if (group == 0 && offset == kControl) {
    control_ = value;
  } else if (group == 0 && offset == kClear) {
    for (int c = 0; c < kEncoderChannels; ++c) {
      if (Bit(value, c)) channels_[c].count = 0;
    }
  }
}

Encoders::Counted Encoders::Count(const Moves& moves, const Machine& machine) {
  Counted counted;
  if (!Bit(control_, kStartBit)) return counted;
  Crossings crossings;
  for (int c = 0; c < kEncoderChannels; ++c) crossings[c] = machine.encoders[c].Crossings(moves[c]);

  for (int c = 0; c < kEncoderChannels; ++c) {
    Channel& channel = channels_[c];
    const int64_t counts = IsReversed(channel.input) ? -moves[c] : moves[c];
    LatchAtIndex(channel, counts, moves, crossings);
    if (crossings[c]) Raise(c, kFirstIndexFlag);
    if (Reaches(channel.count, counts, channel.compare)) {
      Raise(c, kFirstCompareFlag);
      counted.compareHits |= BitIf(true, c);
    }
    channel.count += counts;
    counted.counts[c] = counts;
  }
  return counted;
}

void Encoders::Trigger(uint32_t sources) {
  for (Channel& channel : channels_) {
    if ((channel.trigger & sources) != 0) channel.Latch(channel.count);
  }
}

void Encoders::ResetGroup(int group) {
  std::fill_n(channels_.begin() + group * kGroupChannels, kGroupChannels, Channel{});
  interruptsEnabled_[group] = 0;
  flags[group] = {};
}

void Encoders::Channel::Latch(uint32_t value) {
  if (Bit(trigger, kRepeatBit) || !latched) latch = value;
  latched = true;
}

// When a source's index fires, the channel has made the same share of its move as that source. Of all the firings a
// repeating latch keeps the last, any other the first.
void Encoders::LatchAtIndex(Channel& channel, int64_t counts, const Moves& moves, const Crossings& crossings) {
  const bool repeats = Bit(channel.trigger, kRepeatBit);
  std::optional<int64_t> kept;
  for (int source = 0; source < kEncoderChannels; ++source) {
    if (!crossings[source] || !Bit(channel.trigger, source)) continue;
    const int64_t along = repeats ? crossings[source]->last : crossings[source]->first;
    const int64_t travelled = std::abs(counts) * along / std::abs(moves[source]);
    if (!kept || (repeats ? travelled > *kept : travelled < *kept)) kept = travelled;
  }
  if (kept) channel.Latch(channel.count + (counts < 0 ? -*kept : *kept));
}

uint16_t Encoders::Status(int group, const Machine& machine) {
  uint16_t status = flags[group].Take() << kGroupChannels;
  for (int i = 0; i < kGroupChannels; ++i) {
    const int c = group * kGroupChannels + i;
    status |= BitIf(machine.encoders[c].IsOnIndex() != Bit(channels_[c].input, kInverseC), i);
  }
  return status;
}

void Encoders::Raise(int channel, int firstFlag) {
  const int group = channel / kGroupChannels;
  flags[group].Raise(interruptsEnabled_[group] & BitIf(true, firstFlag + channel % kGroupChannels));
}

}  // namespace virtualcard
