// The eight analogue outputs, three to a page.
#pragma once

#include "virtualcard/chip/basics.h"
#include "virtualcard/chip/position_loop.h"

namespace virtualcard {

class Dac {
 public:
  static constexpr int kPages = 3;

  void Write(int page, int offset, uint16_t value);
  // A channel in trigger mode takes its preloaded value as its command when one of its sources fires.
  void Trigger(uint32_t sources);
  // Brings the outputs up to date with their commands, if conversion is started.
  void Convert(const PositionLoop& loop);

  double Volts(int channel) const;

 private:
  struct Channel {
    int16_t command = 0, preload = 0, output = 0;
    uint32_t sources = 0;
  };

  std::array<Channel, kAnalogChannels> channels_;
  uint16_t control_ = 0, modes_ = 0;
};

}  // namespace virtualcard
