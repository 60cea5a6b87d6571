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

bool ApplySpindleMode(bool direct, double fullScale, double minimum) {
  const auto [card, channel] = gSpindle.address;
  if (channel == kUnused || !IsCardValid(card)) return false;
  // Nothing else sets the voltage of an open loop, which would go on turning the spindle.
  if (gSpindle.direct && !direct && !IsSimulation()) SetCardDacOutput(channel, 0, card);
  gSpindle.direct = direct;
  gSpindle.fullScale = std::abs(fullScale);
  gSpindle.minimum = std::abs(minimum);
  if (!IsSimulation() && IsClosedLoop(card, channel)) {
    VARNO_DAC_SetCmdSource(channel, direct ? kDacFromCaller : kDacFromLoop, card);
  }
  return true;
}

void OutputSpindleVoltage() {
  const auto [card, channel] = gSpindle.address;
  SetCardDacOutput(channel, gOutputs[card][channel].volts, card);
}

}  // namespace motion
