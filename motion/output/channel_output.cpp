#include "motion/output/channel_output.h"

#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {
namespace {

constexpr uint16_t kWholeFifo = 64;

}  // namespace

bool NoteAccess(int card, int channel, bool done) {
  if (!done && IsOnThisBus(gSystem.param.cards[card])) gOutputs[card][channel].accessFailed = true;
  return done;
}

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
  // This is how a motor is stopped, so a second try does not wait for the next tick.
  const auto erase = [=] { return VARNO_DDA_EraseFIFOCmd(channel, kWholeFifo, card) != 0; };
  if (!IsSimulation()) NoteAccess(card, channel, erase() || erase());
  ChannelOutput& output = gOutputs[card][channel];
  output.stock = output.lastSent = 0;
  output.commandedStep = 0;
}

void ZeroChannel(int card, int channel) {
  if (!IsSimulation()) NoteAccess(card, channel, VARNO_DDA_ClearPulseCounter(channel, card));
  NoteAccess(card, channel, ClearCardEncCounter(channel, card));
  ChannelCounters& counters = gCounters[card][channel];
  counters.outputCount = counters.outputOffset = counters.rawEncoder = counters.encoder = counters.encoderOffset = 0;
  ChannelOutput& output = gOutputs[card][channel];
  output.StandAt(0, 1);
  output.correction = 0;
}

bool UpdateChannelStock(int card, int channel) {
  int32_t& stock = gOutputs[card][channel].stock;
  if (IsSimulation()) {
    stock = std::max(stock - 1, 0);
  } else {
    int16_t count = 0;
    // A card that is gone reads all ones.
    if (!VARNO_DDA_GetStockCount(channel, &count, card) || count > kWholeFifo) return NoteAccess(card, channel, false);
    stock = count;
  }
  return true;
}

}  // namespace motion
