#include "motion/output/channel_output.h"

#include "motion/card/access.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {
namespace {

constexpr uint16_t kWholeFifo = 64;

}  // namespace

bool SendChannelPulses(int card, int channel, int32_t pulses) {
  if (!IsSimulation()) {
    if (std::abs(int64_t{pulses}) > INT16_MAX) return false;
    const auto command = static_cast<int16_t>(pulses * gAxisRows[card][channel].MotorSign());
    if (!VARNO_DDA_SendPulse(channel, command, card)) return false;
  }
  int32_t& stock = gOutputs[card][channel].stock;
  stock = std::min<int32_t>(stock + 1, kWholeFifo);  // a mirror's is never read back, and would grow for ever
  return true;
}

void EraseChannelStock(int card, int channel) {
  if (!IsSimulation()) VARNO_DDA_EraseFIFOCmd(channel, kWholeFifo, card);
  ChannelOutput& output = gOutputs[card][channel];
  output.stock = output.lastSent = 0;
  output.commandedStep = 0;
}

void ZeroChannel(int card, int channel) {
  if (!IsSimulation()) VARNO_DDA_ClearPulseCounter(channel, card);
  ClearCardEncCounter(channel, card);
  ChannelCounters& counters = gCounters[card][channel];
  counters.outputCount = counters.outputOffset = counters.rawEncoder = counters.encoder = counters.encoderOffset = 0;
  ChannelOutput& output = gOutputs[card][channel];
  output.StandAt(0, 1);
  output.correction = 0;
}

void UpdateChannelStock(int card, int channel) {
  int32_t& stock = gOutputs[card][channel].stock;
  if (IsSimulation()) {
    stock = std::max(stock - 1, 0);
  } else if (int16_t count = 0; VARNO_DDA_GetStockCount(channel, &count, card)) {
    stock = count;
  }
}

}  // namespace motion
