#include "motion/card/setup.h"

#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/card/gains.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {
namespace {

constexpr uint16_t kDdaRangeCode = 5;  // steps of 0.8192 ms
constexpr uint16_t kEncoderRate = 4;
constexpr uint16_t kEncoderFilterDivider = 10;
constexpr uint16_t kRioDivider = 19;
constexpr uint16_t kConverterDivider = 9;
constexpr int32_t kClosedLoopPulseWidth = 2;
constexpr int32_t kWidestPulse = 2047;

bool ProgramEncoder(uint16_t channel, uint16_t card) {
  const EncoderPart& encoder = GetAxisEncoderConfig(card, channel);
  return VARNO_ENC_SetInputType(channel, encoder.type, card) && ProgramCardEncInputRate(channel, encoder.rate, card) &&
         (encoder.invertA ? VARNO_ENC_EnableInAInverse : VARNO_ENC_DisableInAInverse)(channel, card) &&
         (encoder.invertB ? VARNO_ENC_EnableInBInverse : VARNO_ENC_DisableInBInverse)(channel, card) &&
         (encoder.invertC ? VARNO_ENC_EnableInCInverse : VARNO_ENC_DisableInCInverse)(channel, card) &&
         (encoder.swapAB ? VARNO_ENC_EnableInABSwap : VARNO_ENC_DisableInABSwap)(channel, card);
}

bool PreparePositionLoop(uint16_t channel, uint16_t card) {
  return VARNO_PCL_ClearErrorCounter(channel, card) && ProgramGain(channel, card) &&
         VARNO_PCL_EnableOverflowInt(channel, card) && VARNO_PCL_EnableErrorCounter(channel, card);
}

bool ProgramOutput(uint16_t channel, uint16_t card) {
  const MachinePart& machine = GetAxisMacParam(card, channel);
  const bool closedLoop = machine.controlMode == KOR_CONTROL_CLOSED_LOOP;
  const uint16_t width = closedLoop ? kClosedLoopPulseWidth : std::min(machine.pulseWidth, kWidestPulse);
  return VARNO_DDA_SetOutputFormat(channel, machine.pulseFormat, card) &&
         VARNO_DDA_SetPulseWidth(channel, width, card) && (!closedLoop || PreparePositionLoop(channel, card)) &&
         VARNO_DAC_SetCmdSource(channel, closedLoop ? kDacFromLoop : kDacFromCaller, card) &&
         SetCardDacClockDivider(kConverterDivider, card) && StartCardDacConv(card) &&
         (!closedLoop || VARNO_PCL_StartControl(card));
}

bool ProgramCard(uint16_t card) {
  const int channels = GetCardChannelCount(card);
  bool done = true;
  for (int channel = 0; channel < channels; ++channel)
    done &= ProgramEncoder(channel, card) && ProgramOutput(channel, card);
  return ProgramEncoder(channels, card) && done;  // the extra encoder channel
}

}  // namespace

double SetUpCard(uint16_t card, double period) {
  ForgetWatchdog(card);
  bool done = VARNO_ResetModule(RESET_ALL, card) && SetUpCardBus(gSystem.param, card) && VARNO_LIO_EnablePulseDAC(card);
  for (int axis = 0; axis < GetCardAxisCount(card); ++axis) done = done && SetCardServoOff(axis, card);
  for (int channel = 0; channel < kChannels; ++channel) {
    done = done && VARNO_DDA_EnablePulseCounter(channel, card) && VARNO_DDA_EnableOutputChannel(channel, card);
  }
  const double realised = VARNO_DDA_AuxSetTime(static_cast<float>(period), kDdaRangeCode, card);
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
    done = done && SetCardEncInputRate(channel, kEncoderRate, card);
  }
  done = done && SetCardEncFilterClock(kEncoderFilterDivider, card) && SetCardRioClockDivider(0, kRioDivider, card) &&
         SetCardRioClockDivider(1, kRioDivider, card) && SetCardAdcClockDivider(kConverterDivider, card);
  return done ? realised : 0;
}

bool ApplyAxisParams() {
  bool done = true;
  for (int card = 0; card < kCards; ++card) {
    for (int channel = 0; channel < kChannels; ++channel) {
      _AXIS_PARAM& row = gAxisRows[card][channel];
      row.factor = channel < GetCardChannelCount(card) ? row.machine.PulsesPerUnit() : 0;
      gControlModesInForce[card][channel] = row.machine.controlMode;
    }
    if (!IsSimulation() && IsCardOpen(card) && IsOnThisBus(gSystem.param.cards[card])) done &= ProgramCard(card);
  }
  return done;
}

void SwitchCardDrivesOff(uint16_t card) {
  if (!IsSimulation() && IsCardOpen(card) && IsOnThisBus(gSystem.param.cards[card])) VARNO_ResetModule(RESET_LIO, card);
  ForgetWatchdog(card);
}

void ShutDownCard(uint16_t card) {
  VARNO_DDA_DisableCycleInt(card);
  VARNO_DDA_StopEngine(card);
  VARNO_LIO_DisableTimer(card);
  VARNO_LIO_DisableTimerInt(card);
  ForgetWatchdog(card);
  VARNO_Close(card);
}

}  // namespace motion
