// The wrappers of the analogue outputs.
#include "motion/api/wrapper.h"
#include "motion/card/bus.h"

using namespace motion;
using namespace motion::wrapper;

namespace {

constexpr double kFullRate = 20;

Target DacChannel(uint16_t channel, uint16_t card) {
  Target target = ValidChannel(channel, card);
  target.dacChannels = channel < kChannels ? SlotBit(channel) : 0;
  return target;
}

}  // namespace

int MOVER_CALL KOR_SetDACClockDivider(uint16_t divider, uint16_t card) {
  return SetDivider(REQ_SET_DAC_CLOCK_DIVIDER, AnyCard(card), divider);
}

int MOVER_CALL KOR_SetDACUpdateRate(double rate, uint16_t card) {
  if (kBus.wrappersCheckEarly && (rate <= 0 || card >= kCards)) return KOR_ERR_ARGUMENT;
  return SetUpdateRate(REQ_SET_DAC_CLOCK_DIVIDER, AnyCard(card), rate, kFullRate);
}

int MOVER_CALL KOR_SetDACOutput(float volts, uint16_t channel, uint16_t card) {
  return SetAnalogue(REQ_SET_DAC_OUTPUT, DacChannel(channel, card), volts, kMostVolts);
}

int MOVER_CALL KOR_SetDACTriggerOutput(float volts, uint16_t channel, uint16_t card) {
  return SetAnalogue(REQ_SET_DAC_TRIGGER_OUTPUT, DacChannel(channel, card), volts, kMostVolts);
}

int MOVER_CALL KOR_SetDACTriggerSource(uint32_t sources, uint16_t channel, uint16_t card) {
  return Set(REQ_SET_DAC_TRIGGER_SOURCE, DacChannel(channel, card), sources);
}

int MOVER_CALL KOR_EnableDACTriggerMode(uint16_t channel, uint16_t card) {
  return Send(REQ_ENABLE_DAC_TRIGGER_MODE, DacChannel(channel, card));
}

int MOVER_CALL KOR_DisableDACTriggerMode(uint16_t channel, uint16_t card) {
  return Send(REQ_DISABLE_DAC_TRIGGER_MODE, DacChannel(channel, card));
}

int MOVER_CALL KOR_StartDACConv(uint16_t card) { return Send(REQ_START_DAC_CONV, ValidCard(card)); }

int MOVER_CALL KOR_StopDACConv(uint16_t card) {
  Target target = ValidCard(card);
  target.dacChannels = kAllSlots;
  return Send(REQ_STOP_DAC_CONV, target);
}
