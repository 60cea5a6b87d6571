// The analogue outputs: eight channels of 16 bits, commanded by the program or by the position loop.
#include <cmath>

#include "driver/access.h"

using namespace driver;
using namespace driver::reg::dac;

namespace {

constexpr float kFullScaleVolts = 10;
constexpr float kFullScaleCode = 32767;

bool WriteVolts(uint16_t card, Register at, float volts) {
  return std::fabs(volts) <= kFullScaleVolts &&
         WriteRegister(card, at, static_cast<int16_t>(volts / kFullScaleVolts * kFullScaleCode));
}

}  // namespace

int CHIPWAY_CALL VARNO_DAC_SetOutput(uint16_t channel, float volts, uint16_t card) {
  return channel < kAnalogChannels && WriteVolts(card, Output(channel), volts);
}

int CHIPWAY_CALL VARNO_DAC_SetTrigOutput(uint16_t channel, float volts, uint16_t card) {
  return channel < kAnalogChannels && WriteVolts(card, TriggerOutput(channel), volts);
}

int CHIPWAY_CALL VARNO_DAC_SetTrigSource(uint16_t channel, uint32_t sources, uint16_t card) {
  return channel < kAnalogChannels && WriteLongRegister(card, TriggerSource(channel), sources);
}

int CHIPWAY_CALL VARNO_DAC_EnableTrigMode(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, TriggerMode(channel), 1);
}

int CHIPWAY_CALL VARNO_DAC_DisableTrigMode(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, TriggerMode(channel), 0);
}

int CHIPWAY_CALL VARNO_DAC_SetCmdSource(uint16_t channel, uint16_t source, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, CommandSource(channel), source);
}

int CHIPWAY_CALL VARNO_DAC_SetClockDivider(uint16_t divider, uint16_t card) {
  return SetShadowField(card, kClockDivider, divider);
}

int CHIPWAY_CALL VARNO_DAC_StartConv(uint16_t card) { return SetShadowField(card, kStart, 1); }

int CHIPWAY_CALL VARNO_DAC_StopConv(uint16_t card) { return SetShadowField(card, kStart, 0); }
