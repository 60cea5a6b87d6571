#include "motion/card/setup.h"

#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {
namespace {

constexpr uint16_t kDdaRangeCode = 5;  // steps of 0.8192 ms
constexpr uint16_t kEncoderRate = 4;
constexpr uint16_t kEncoderFilterDivider = 10;
constexpr uint16_t kRioDivider = 19;
constexpr uint16_t kConverterDivider = 9;
constexpr uint16_t kClosedLoopPulseWidth = 2;

void ProgramEncoder(uint16_t channel, uint16_t card) {
  const EncoderPart& encoder = GetAxisEncoderConfig(card, channel);
  VARNO_ENC_SetInputType(channel, encoder.type, card);
  ProgramCardEncInputRate(channel, encoder.rate, card);
  (encoder.invertA ? VARNO_ENC_EnableInAInverse : VARNO_ENC_DisableInAInverse)(channel, card);
  (encoder.invertB ? VARNO_ENC_EnableInBInverse : VARNO_ENC_DisableInBInverse)(channel, card);
  (encoder.invertC ? VARNO_ENC_EnableInCInverse : VARNO_ENC_DisableInCInverse)(channel, card);
  (encoder.swapAB ? VARNO_ENC_EnableInABSwap : VARNO_ENC_DisableInABSwap)(channel, card);
}

void ProgramOutput(uint16_t channel, uint16_t card) {
  const MachinePart& machine = GetAxisMacParam(card, channel);
  const bool closedLoop = IsClosedLoop(card, channel);
  VARNO_DDA_SetOutputFormat(channel, machine.pulseFormat, card);
  VARNO_DDA_SetPulseWidth(channel, closedLoop ? kClosedLoopPulseWidth : machine.pulseWidth, card);
  if (closedLoop) {
    VARNO_PCL_ClearErrorCounter(channel, card);
    VARNO_PCL_SetScaleGain(channel, kDefaultGain, 0, card);
    VARNO_PCL_EnableOverflowInt(channel, card);
    VARNO_PCL_EnableErrorCounter(channel, card);
  }
  VARNO_DAC_SetCmdSource(channel, closedLoop ? kDacFromLoop : kDacFromCaller, card);
  SetCardDacClockDivider(kConverterDivider, card);
  StartCardDacConv(card);
  if (closedLoop) VARNO_PCL_StartControl(card);
}

}  // namespace

double SetUpCard(uint16_t card, double period) {
  VARNO_ResetModule(RESET_ALL, card);
  SetUpCardBus(gSystem.param, card);
  VARNO_LIO_EnablePulseDAC(card);
  for (uint16_t channel = 0; channel < kChannels; ++channel) SetCardServoOff(channel, card);
  for (uint16_t channel = 0; channel < kChannels; ++channel) {
    VARNO_DDA_EnablePulseCounter(channel, card);
    VARNO_DDA_EnableOutputChannel(channel, card);
  }
  const double realised = VARNO_DDA_AuxSetTime(static_cast<float>(period), kDdaRangeCode, card);
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel)
    SetCardEncInputRate(channel, kEncoderRate, card);
  SetCardEncFilterClock(kEncoderFilterDivider, card);
  for (const uint16_t set : {0, 1}) SetCardRioClockDivider(set, kRioDivider, card);
  SetCardAdcClockDivider(kConverterDivider, card);
  return realised;
}

void ApplyAxisParams() {
  for (int card = 0; card < kCards; ++card) {
    const int channels = GetCardChannelCount(card);
    for (int channel = 0; channel < kChannels; ++channel) {
      _AXIS_PARAM& row = gAxisRows[card][channel];
      row.factor = channel < channels ? row.machine.PulsesPerUnit() : 0;
    }
    if (IsSimulation() || channels == 0) continue;
    for (int channel = 0; channel < channels; ++channel) {
      ProgramEncoder(channel, card);
      ProgramOutput(channel, card);
    }
    ProgramEncoder(channels, card);  // the extra encoder channel
  }
}

void ShutDownCard(uint16_t card) {
  VARNO_DDA_DisableCycleInt(card);
  VARNO_DDA_StopEngine(card);
  VARNO_LIO_DisableTimer(card);
  VARNO_LIO_DisableTimerInt(card);
  VARNO_Close(card);
}

}  // namespace motion
