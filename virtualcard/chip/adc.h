// The 12-bit converter of the eight analogue inputs, with a comparator on each.
#pragma once

#include "virtualcard/chip/basics.h"
#include "virtualcard/chip/machine.h"

namespace virtualcard {

// The functions that may convert return the channels whose comparator fired, a bit each.
class Adc {
 public:
  // `span` is the width of the input range in volts.
  explicit Adc(double span) : span_(span) {}

  uint16_t Read(int offset);
  uint32_t Write(int offset, uint16_t value, const Machine& machine, Cycles now);

  // Converts the enabled channels, if the converter runs free.
  uint32_t ConvertRound(const Machine& machine);

  void AdvanceTo(Cycles now);
  Cycles NextEvent() const;

  Flags flags;

 private:
  bool RunsFree() const;
  uint32_t Convert(uint32_t channels, const Machine& machine);
  uint32_t RoundChannels() const;
  uint32_t CompletionFlags(uint32_t channels) const;
  uint16_t CodeOf(int channel, double volts) const;
  bool IsAtOrAboveCompareValue(int channel) const;

  double span_;
  std::array<uint16_t, kAnalogChannels> results_{}, compares_{};
  uint16_t interruptsEnabled_ = 0, divider_ = 0, channels_ = 0, control_ = 0;
  Ticker rounds_;
};

}  // namespace virtualcard
