// The wrappers of the analogue inputs.
#include "motion/api/wrapper.h"
#include "motion/card/bus.h"

using namespace motion;
using namespace motion::wrapper;

namespace {

constexpr double kFullRate = 10;
constexpr uint16_t kMostCompareMask = 3;

}  // namespace

int MOVER_CALL KOR_SetADCClockDivider(uint16_t divider, uint16_t card) {
  return SetDivider(REQ_SET_ADC_CLOCK_DIVIDER, AnyCard(card), divider);
}

int MOVER_CALL KOR_SetADCUpdateRate(double rate, uint16_t card) {
  if (rate <= 0 || card >= kCards) return KOR_ERR_ARGUMENT;
  return SetUpdateRate(REQ_SET_ADC_CLOCK_DIVIDER, AnyCard(card), rate, kFullRate);
}

int MOVER_CALL KOR_SetADCConvType(uint16_t type, uint16_t channel, uint16_t card) {
  return Set(REQ_SET_ADC_CONV_TYPE, ValidChannel(channel, card), type, type <= VARNO_ADC_UNIPOLAR);
}

int MOVER_CALL KOR_GetADCConvType(uint16_t* type, uint16_t channel, uint16_t card) {
  return Get(REQ_GET_ADC_CONV_TYPE, AnyChannel(channel, card), type);
}

int MOVER_CALL KOR_SetADCConvMode(uint16_t mode, uint16_t card) {
  return Set(REQ_SET_ADC_CONV_MODE, ValidCard(card), mode, mode <= KOR_ADC_CONTINUOUS);
}

int MOVER_CALL KOR_SetADCSingleChannel(uint16_t channel, uint16_t card) {
  return Send(REQ_SET_ADC_SINGLE_CHANNEL,
              kBus.wrappersCheckEarly ? ValidChannel(channel, card) : AnyChannel(channel, card));
}

int MOVER_CALL KOR_EnableADCConvChannel(uint16_t channel, uint16_t card) {
  return Send(REQ_ENABLE_ADC_CONV_CHANNEL, ValidChannel(channel, card));
}

int MOVER_CALL KOR_DisableADCConvChannel(uint16_t channel, uint16_t card) {
  return Send(REQ_DISABLE_ADC_CONV_CHANNEL, ValidChannel(channel, card));
}

int MOVER_CALL KOR_StartADCConv(uint16_t card) { return Send(REQ_START_ADC_CONV, ValidCard(card)); }

int MOVER_CALL KOR_StopADCConv(uint16_t card) { return Send(REQ_STOP_ADC_CONV, ValidCard(card)); }

int MOVER_CALL KOR_GetADCWorkStatus(uint16_t* working, uint16_t card) {
  return Get(REQ_GET_ADC_WORK_STATUS, ValidCard(card), working);
}

int MOVER_CALL KOR_GetADCInput(float* volts, uint16_t channel, uint16_t card) {
  return Get(REQ_GET_ADC_INPUT, AnyChannel(channel, card), volts);
}

int MOVER_CALL KOR_SetADCInput(float volts, uint16_t channel, uint16_t card) {
  return SetAnalogue(REQ_SET_ADC_INPUT, ValidChannel(channel, card), volts, kMostVolts);
}

int MOVER_CALL KOR_EnableADCConvTrigger(uint16_t card) { return Send(REQ_ENABLE_ADC_CONV_TRIGGER, ValidCard(card)); }

int MOVER_CALL KOR_DisableADCConvTrigger(uint16_t card) { return Send(REQ_DISABLE_ADC_CONV_TRIGGER, ValidCard(card)); }

int MOVER_CALL KOR_SetADCTagChannel(uint16_t channel, uint16_t card) {
  return Send(REQ_SET_ADC_TAG_CHANNEL, ValidChannel(channel, card));
}

int MOVER_CALL KOR_EnableADCTagTrigger(uint16_t card) { return Send(REQ_ENABLE_ADC_TAG_TRIGGER, ValidCard(card)); }

int MOVER_CALL KOR_DisableADCTagTrigger(uint16_t card) { return Send(REQ_DISABLE_ADC_TAG_TRIGGER, ValidCard(card)); }

int MOVER_CALL KOR_SetADCCompValue(float volts, uint16_t channel, uint16_t card) {
  return SetAnalogue(REQ_SET_ADC_COMP_VALUE, ValidChannel(channel, card), volts, kBus.mostCompareVolts);
}

int MOVER_CALL KOR_GetADCCompValue(float* volts, uint16_t channel, uint16_t card) {
  return Get(REQ_GET_ADC_COMP_VALUE, ValidChannel(channel, card), volts);
}

int MOVER_CALL KOR_SetADCCompType(uint16_t type, uint16_t channel, uint16_t card) {
  return Set(REQ_SET_ADC_COMP_TYPE, ValidChannel(channel, card), type, type <= VARNO_EDGE_BOTH);
}

int MOVER_CALL KOR_SetADCCompMask(uint16_t mask, uint16_t card) {
  return Set(REQ_SET_ADC_COMP_MASK, ValidCard(card), mask, mask <= kMostCompareMask);
}

int MOVER_CALL KOR_EnableADCCompTrigger(uint16_t channel, uint16_t card) {
  return Send(REQ_ENABLE_ADC_COMP_TRIGGER, ValidChannel(channel, card));
}

int MOVER_CALL KOR_DisableADCCompTrigger(uint16_t channel, uint16_t card) {
  return Send(REQ_DISABLE_ADC_COMP_TRIGGER, ValidChannel(channel, card));
}
