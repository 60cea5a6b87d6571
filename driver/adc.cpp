// The analogue inputs: eight channels of 12 bits, each with a comparator. A unipolar channel spans the converter's
// range from 0 V up; a bipolar one has it centred on 0 V, in two's complement.
#include "driver/access.h"
#include "driver/bus.h"

using namespace driver;
using namespace driver::reg::adc;

namespace {

constexpr int kCodes = 4096;

float ToVolts(const Access& access, int channel, int code) {
  if (!access.Shadow(Unipolar(channel)) && code >= kCodes / 2) code -= kCodes;
  return code * bus::kAdcSpan / kCodes;
}

float CompareVolts(const Access& access, int channel) {
  return ToVolts(access, channel, access.Shadow(CompareValue(channel)));
}

// Scaled so that the top of the range is the highest code, which is not quite the inverse of ToVolts.
void SetCompareVolts(Access& access, int channel, double volts) {
  const bool unipolar = access.Shadow(Unipolar(channel));
  const double top = unipolar ? bus::kAdcSpan : bus::kAdcSpan / 2;
  const int topCode = (unipolar ? kCodes : kCodes / 2) - 1;
  if (!access.Require(volts >= (unipolar ? 0 : -top) && volts <= top)) return;
  access.Set(CompareValue(channel), static_cast<int>(volts * topCode / top) & (kCodes - 1));
}

}  // namespace

// ---- Conversion ----

int CHIPWAY_CALL VARNO_ADC_GetInput(uint16_t channel, float* volts, uint16_t card) {
  const auto read = [&](Access& access) { return ToVolts(access, channel, access.Read(Result(channel))); };
  return channel < kAnalogChannels && AskCard(card, volts, read);
}

int CHIPWAY_CALL VARNO_ADC_GetWorkStatus(int16_t* working, uint16_t card) { return ReadField(card, kWorking, working); }

// The compare code stays as it is, and so reads in the new type's scale. It is written again as a compare value is.
int CHIPWAY_CALL VARNO_ADC_SetConvType(uint16_t channel, uint16_t type, uint16_t card) {
  const auto set = [&](Access& access) {
    access.Set(Unipolar(channel), type);
    access.Set(CompareValue(channel), access.Shadow(CompareValue(channel)));
  };
  return channel < kAnalogChannels && OnCard(card, set);
}

int CHIPWAY_CALL VARNO_ADC_GetConvType(uint16_t channel, int16_t* type, uint16_t card) {
  return channel < kAnalogChannels && GetShadowField(card, Unipolar(channel), type);
}

int CHIPWAY_CALL VARNO_ADC_SetConvMode(uint16_t mode, uint16_t card) { return SetShadowField(card, kMode, mode); }

int CHIPWAY_CALL VARNO_ADC_SetSingleChannel(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, kSingleChannel, channel);
}

int CHIPWAY_CALL VARNO_ADC_EnableConvChannel(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, Enable(channel), 1);
}

int CHIPWAY_CALL VARNO_ADC_DisableConvChannel(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, Enable(channel), 0);
}

int CHIPWAY_CALL VARNO_ADC_SetClockDivider(uint16_t divider, uint16_t card) {
  return SetShadowField(card, kClockDivider, divider);
}

int CHIPWAY_CALL VARNO_ADC_StartConv(uint16_t card) { return SetShadowField(card, kStart, 1); }

int CHIPWAY_CALL VARNO_ADC_StopConv(uint16_t card) { return SetShadowField(card, kStart, 0); }

// ---- Interrupts after a conversion ----

int CHIPWAY_CALL VARNO_ADC_EnableConvInt(uint16_t card) { return SetShadowField(card, kConversionInterrupt, 1); }

int CHIPWAY_CALL VARNO_ADC_DisableConvInt(uint16_t card) { return SetShadowField(card, kConversionInterrupt, 0); }

int CHIPWAY_CALL VARNO_ADC_SetTagChannel(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && SetShadowField(card, kTagChannel, channel);
}

int CHIPWAY_CALL VARNO_ADC_EnableTagInt(uint16_t card) { return SetShadowField(card, kTagInterrupt, 1); }

int CHIPWAY_CALL VARNO_ADC_DisableTagInt(uint16_t card) { return SetShadowField(card, kTagInterrupt, 0); }

// ---- Comparators ----

int CHIPWAY_CALL VARNO_ADC_SetCompValue(uint16_t channel, float volts, uint16_t card) {
  return channel < kAnalogChannels && OnCard(card, [&](Access& access) { SetCompareVolts(access, channel, volts); });
}

int CHIPWAY_CALL VARNO_ADC_GetCompValue(uint16_t channel, float* volts, uint16_t card) {
  return channel < kAnalogChannels &&
         AskCard(card, volts, [&](Access& access) { return CompareVolts(access, channel); });
}

int CHIPWAY_CALL VARNO_ADC_SetCompType(uint16_t channel, uint16_t type, uint16_t card) {
  return channel < kAnalogChannels && SetEdgeType(card, CompareEdge(channel), type);
}

int CHIPWAY_CALL VARNO_ADC_SetCompMask(uint16_t mask, uint16_t card) {
  return SetShadowField(card, kCompareMask, mask);
}

int CHIPWAY_CALL VARNO_ADC_EnableCompInt(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && EnableEdgeInterrupt(card, CompareEdge(channel), true);
}

int CHIPWAY_CALL VARNO_ADC_DisableCompInt(uint16_t channel, uint16_t card) {
  return channel < kAnalogChannels && EnableEdgeInterrupt(card, CompareEdge(channel), false);
}
