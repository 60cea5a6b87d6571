#include "motion/output/spindle.h"

#include "motion/card/access.h"
#include "motion/core/system.h"

namespace motion {
namespace {

double GetSpindleCommandVoltage() {
  const auto [card, channel] = gSpindle.address;
  const _AXIS_PARAM& row = gAxisRows[card][channel];
  const double rpm = gOutputs[card][channel].commandedStep * kMsPerSecond * kSecondsPerMinute /
                     (GetCyclePeriod() * row.machine.pulsesPerRev);
  const double wanted = std::abs(rpm) / row.machine.maxRpm * gSpindle.fullScale;
  const double volts = std::min(std::max(wanted, gSpindle.minimum), kMostVolts);
  return (rpm >= 0 ? volts : -volts) * row.MotorSign();
}

}  // namespace

bool ApplySpindleMode(bool direct, double fullScale, double minimum) {
  const auto [card, channel] = gSpindle.address;
  if (channel == kUnused || !IsCardValid(card)) return false;
  gSpindle.direct = direct;
  gSpindle.fullScale = std::abs(fullScale);
  gSpindle.minimum = std::abs(minimum);
  if (!IsSimulation() && IsClosedLoop(card, channel)) {
    VARNO_DAC_SetCmdSource(channel, direct ? kDacFromCaller : kDacFromLoop, card);
  }
  return true;
}

void OutputSpindleVoltage() {
  SetCardDacOutput(gSpindle.address.channel, static_cast<float>(GetSpindleCommandVoltage()), gSpindle.address.card);
}

}  // namespace motion
