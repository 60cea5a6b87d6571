// The DAC pages, which are write-only.
#include "virtualcard/chip/dac.h"

namespace virtualcard {
namespace {

constexpr int kPageChannels = 3;
constexpr int kChannelBytes = 8;

// Within a channel's eight bytes.
enum ChannelRegister { kCommand = 0, kPreload = 2, kSourcesLow = 4, kSourcesHigh = 6 };
// After the channels of the first page.
enum Register { kControl = 24, kModes = 26 };

constexpr int kStartBit = 15;
// Bit c of the mode word puts channel c in trigger mode.
constexpr int kFirstLoopSourceBit = 8;

constexpr double kFullScaleVolts = 10.0;

}  // namespace

void Dac::Write(int page, int offset, uint16_t value) {
  if (page == 0 && offset == kControl) control_ = value;
  if (page == 0 && offset == kModes) modes_ = value;

  const int index = page * kPageChannels + offset / kChannelBytes;
  if (offset >= kControl || index >= kAnalogChannels) return;
  Channel& channel = channels_[index];
  const int word = offset % kChannelBytes;
  if (word == kCommand) channel.command = static_cast<int16_t>(value);
  if (word == kPreload) channel.preload = static_cast<int16_t>(value);
  if (word >= kSourcesLow) SetHalf(channel.sources, word == kSourcesHigh, value);
}

void Dac::Trigger(uint32_t sources) {
  for (int c = 0; c < kAnalogChannels; ++c) {
    if (Bit(modes_, c) && (channels_[c].sources & sources) != 0) channels_[c].command = channels_[c].preload;
  }
}

void Dac::Convert(const PositionLoop& loop) {
  if (!Bit(control_, kStartBit)) return;
  for (int c = 0; c < kAnalogChannels; ++c) {
    if (!Bit(modes_, kFirstLoopSourceBit + c)) {
      channels_[c].output = channels_[c].command;
    } else {
      channels_[c].output = c < kAxes ? loop.Command(c) : int16_t{0};
    }
  }
}

double Dac::Volts(int channel) const { return channels_[channel].output * kFullScaleVolts / INT16_MAX; }

}  // namespace virtualcard
