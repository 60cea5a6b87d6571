#include "motion/output/channel_output.h"

#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {

void CommandsInFlight::Push(const Command& command) {
  if (held_ == kWholeFifo) heldCorrection_ -= FromNewest(kWholeFifo - 1).correction;
  ring_[next_] = command;
  next_ = (next_ + 1) % kWholeFifo;
  held_ = std::min(held_ + 1, kWholeFifo);
  heldCorrection_ += command.correction;
}

std::optional<CommandsInFlight::Command> CommandsInFlight::KeepNewest(int32_t stock) {
  stock = std::max(stock, 0);
  if (stock >= held_) return {};
  const Command newestGone = FromNewest(stock);
  for (int32_t age = stock; age < held_; ++age) heldCorrection_ -= FromNewest(age).correction;
  held_ = stock;
  return newestGone;
}

bool NoteAccess(int card, int channel, bool done) {
  if (!done && IsOnThisBus(gSystem.param.cards[card])) gOutputs[card][channel].accessFailed = true;
  return done;
}

bool SendChannelPulses(int card, int channel, int32_t pulses, const CommandsInFlight::Command& carried) {
  ChannelOutput& output = gOutputs[card][channel];
  if (!IsSimulation()) {
    if (std::abs(int64_t{pulses}) > INT16_MAX) return false;
    const auto command = static_cast<int16_t>(pulses * gAxisRows[card][channel].MotorSign());
    if (!VARNO_DDA_SendPulse(channel, command, card)) return false;
    output.inFlight.Push(carried);
  }
  output.stock = std::min(output.stock + 1, kWholeFifo);  // a mirror's is never read back, and would grow for ever
  return true;
}

void EraseChannelStock(int card, int channel) {
  // This is how a motor is stopped, so a second try does not wait for the next tick.
  const auto erase = [=] { return VARNO_DDA_EraseFIFOCmd(channel, kWholeFifo, card) != 0; };
  if (!IsSimulation()) NoteAccess(card, channel, erase() || erase());
  ChannelOutput& output = gOutputs[card][channel];
  output.correction = output.AppliedCorrection();
  output.inFlight.Clear();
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
  ChannelOutput& output = gOutputs[card][channel];
  if (IsSimulation()) {
    output.stock = std::max(output.stock - 1, 0);
  } else {
    const std::optional<int16_t> count = ReadStock(card, channel);
    if (!count) return NoteAccess(card, channel, false);
    output.stock = *count;
    // One command leaves each period: when none has, the motor stands.
    output.volts = output.inFlight.KeepNewest(*count).value_or(CommandsInFlight::Command{}).volts;
  }
  return true;
}

}  // namespace motion
