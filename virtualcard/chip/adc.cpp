// A free-running converter follows every change at once, so its regular rounds find nothing new and only raise the
// conversion and tag flags.
#include "virtualcard/chip/adc.h"

#include <algorithm>
#include <cmath>

namespace virtualcard {
namespace {

// The page opens with a result (read) or a compare word (write) for each channel.
enum Register { kInterrupts = 16, kDivider = 18, kChannels = 20, kControl = 22 };

enum ControlField { kSingleChannel = 0, kTagChannel = 4, kStart = 8, kFreeMode = 9, kCompareMask = 10 };
constexpr int kChannelFieldBits = 4;
constexpr int kCompareMaskBits = 2;
constexpr int kDividerBits = 8;
constexpr int kFirstUnipolarBit = 8;

enum EnableBit { kConversionInterrupt = 0, kTagInterrupt = 1 };
enum StatusBit { kConversionFlag = 8, kTagFlag = 9, kWorking = 10 };

constexpr int kCodeBits = 12;
constexpr int kCodes = 1 << kCodeBits;
constexpr Cycles kShortestRound = kCyclesPerSecond / 10'000;

}  // namespace

uint16_t Adc::Read(int offset) {
  if (offset < kInterrupts) return results_[offset / kWordBytes];
  return offset == kInterrupts ? flags.Take() | BitIf(RunsFree(), kWorking) : 0;
}

uint32_t Adc::Write(int offset, uint16_t value, const Machine& machine, Cycles now) {
  if (offset < kInterrupts) compares_[offset / kWordBytes] = value;
  if (offset == kInterrupts) interruptsEnabled_ = value;
  if (offset == kDivider) divider_ = Field(value, 0, kDividerBits);
  if (offset == kChannels) channels_ = value;
  if (offset == kControl) control_ = value;

  const Cycles period = RunsFree() ? (divider_ + 1) * kShortestRound : 0;
  if (period != rounds_.Period()) rounds_.Restart(now, period);
  if (offset == kControl && Bit(control_, kStart) && !RunsFree()) {
    return Convert(BitIf(true, static_cast<int>(Field(control_, kSingleChannel, kChannelFieldBits))), machine);
  }
  return ConvertRound(machine);
}

uint32_t Adc::ConvertRound(const Machine& machine) { return Convert(RoundChannels(), machine); }

void Adc::AdvanceTo(Cycles now) {
  if (rounds_.AdvanceTo(now) > 0) flags.Raise(CompletionFlags(RoundChannels()));
}

Cycles Adc::NextEvent() const {
  return !flags.Any() && CompletionFlags(RoundChannels()) != 0 ? rounds_.Next() : kNever;
}

bool Adc::RunsFree() const { return Bit(control_, kStart) && Bit(control_, kFreeMode); }

uint32_t Adc::Convert(uint32_t channels, const Machine& machine) {
  uint32_t hits = 0;
  for (int channel = 0; channel < kAnalogChannels; ++channel) {
    if (!Bit(channels, channel)) continue;
    const bool before = IsAtOrAboveCompareValue(channel);
    results_[channel] = CodeOf(channel, machine.volts[channel]);
    hits |=
        BitIf(IsSelectedEdge(compares_[channel] >> kCodeBits, 0, before, IsAtOrAboveCompareValue(channel)), channel);
  }
  flags.Raise(hits | CompletionFlags(channels));
  return hits;
}

uint32_t Adc::RoundChannels() const { return RunsFree() ? Field(channels_, 0, kAnalogChannels) : 0; }

uint32_t Adc::CompletionFlags(uint32_t channels) const {
  const bool tagged = Bit(channels, static_cast<int>(Field(control_, kTagChannel, kChannelFieldBits)));
  return BitIf(channels != 0 && Bit(interruptsEnabled_, kConversionInterrupt), kConversionFlag) |
         BitIf(tagged && Bit(interruptsEnabled_, kTagInterrupt), kTagFlag);
}

uint16_t Adc::CodeOf(int channel, double volts) const {
  const double lowest = Bit(channels_, kFirstUnipolarBit + channel) ? 0 : -kCodes / 2;
  return Field(std::lround(std::clamp(volts * kCodes / span_, lowest, lowest + kCodes - 1)), 0, kCodeBits);
}

bool Adc::IsAtOrAboveCompareValue(int channel) const {
  // With the sign bit flipped, two's-complement codes sort like unsigned ones.
  const uint32_t flip = Bit(channels_, kFirstUnipolarBit + channel) ? 0 : kCodes / 2;
  const uint32_t ignored = Field(control_, kCompareMask, kCompareMaskBits);
  return (results_[channel] ^ flip) >> ignored >= (Field(compares_[channel], 0, kCodeBits) ^ flip) >> ignored;
}

}  // namespace virtualcard
