#include "motion/output/spindle.h"

#include "motion/card/access.h"
#include "motion/core/system.h"

namespace motion {

float GetSpindleCommandVoltage(double commandedStep) {
  if (commandedStep == 0) return 0;
  const auto [card, channel] = gSpindle.address;
  const _AXIS_PARAM& row = gAxisRows[card][channel];
  const double rpm = commandedStep * kMsPerSecond * kSecondsPerMinute / (GetCyclePeriod() * row.machine.pulsesPerRev);
  const double wanted = std::abs(rpm) / row.machine.maxRpm * gSpindle.fullScale;
  const double volts = std::min(std::max(wanted, gSpindle.minimum), kMostVolts);
  return static_cast<float>((rpm > 0 ? volts : -volts) * row.MotorSign());
}

namespace {

bool HasSpindleChannel() { return gSpindle.address.channel != kUnused && IsCardValid(gSpindle.address.card); }

// Who commands the spindle's analogue output, where a position loop could.
void HandSpindleOutputTo(uint16_t source) {
  const auto [card, channel] = gSpindle.address;
  if (!IsSimulation() && IsClosedLoop(card, channel)) VARNO_DAC_SetCmdSource(channel, source, card);
}

// Nothing else sets the voltage of an open loop, which would go on turning the spindle.
void ReleaseSpindleOutput() {
  if (!gSpindle.direct || !HasSpindleChannel()) return;
  const auto [card, channel] = gSpindle.address;
  if (!IsSimulation()) SetCardDacOutput(channel, 0, card);
  HandSpindleOutputTo(kDacFromLoop);
}

}  // namespace

bool ApplySpindleMode(bool direct, double fullScale, double minimum) {
  if (!HasSpindleChannel()) return false;
  if (!direct) ReleaseSpindleOutput();
  gSpindle.direct = direct;
  gSpindle.fullScale = std::abs(fullScale);
  gSpindle.minimum = std::abs(minimum);
  HandSpindleOutputTo(direct ? kDacFromCaller : kDacFromLoop);
  return true;
}

void MoveSpindle(ChannelAddress address) {
  if (address == gSpindle.address) return;
  ReleaseSpindleOutput();
  gSpindle.address = address;
  if (gSpindle.direct && HasSpindleChannel()) HandSpindleOutputTo(kDacFromCaller);
}

void OutputSpindleVoltage() {
  const auto [card, channel] = gSpindle.address;
  SetCardDacOutput(channel, gOutputs[card][channel].volts, card);
}

}  // namespace motion
