#include "motion/card/readings.h"

#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {
namespace {

bool IsSwitchActive(uint32_t inputs, int bit, uint32_t mode) {
  const bool high = (inputs >> bit & 1) != 0;
  return mode == (high ? KOR_SWITCH_ACTIVE_HIGH : KOR_SWITCH_ACTIVE_LOW);
}

}  // namespace

void SampleEmergencyStop(uint16_t card) {
  int16_t level = 0;
  if (VARNO_LIO_GetEmgcStopStatus(&level, card)) gCardInputs[card].emergencyStop = level != 0;
}

void SampleSwitches(uint16_t card) {
  CardInputs& inputs = gCardInputs[card];
  if (!GetCardLdiInput(&inputs.localInputs, card)) return;
  const int axes = GetCardAxisCount(card);
  for (int channel = 0; channel < axes; ++channel) {
    const MachinePart& machine = GetAxisMacParam(card, channel);
    ChannelSwitches& switches = inputs.switches[channel];
    switches.plusLimit = IsSwitchActive(inputs.localInputs, channel, machine.positiveSwitch);
    switches.minusLimit = IsSwitchActive(inputs.localInputs, axes + channel, machine.negativeSwitch);
    uint16_t onSensor = 0;
    if (kBus.readersUseCache && GetCardHomeSensor(channel, &onSensor, card)) switches.homeSensor = onSensor != 0;
  }
}

}  // namespace motion
