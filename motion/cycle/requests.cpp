// The executor of card requests: one row for each code.
#include "motion/cycle/requests.h"

#include "motion/card/access.h"
#include "motion/card/gains.h"
#include "motion/cycle/routines.h"
#include "motion/output/channel_output.h"

namespace motion {
namespace {

// The library serves the first slave of a remote set, whose four words it calls ports.
constexpr uint16_t kSlave = 0;

template <class T>
T* Data(const CardRequest& request) {
  return static_cast<T*>(request.data);
}

// Reads `read(arguments..., &value, card)`, which reaches the caller only when it is true: the card still answered
// once it was taken. What the reading does not write keeps the caller's value.
template <class T, class Function, class... Arguments>
bool Read(const CardRequest& request, Function read, Arguments... arguments) {
  T value = *Data<T>(request);
  if (!read(arguments..., &value, request.card) || !IsTakenReadingTrue(request.card)) return false;
  *Data<T>(request) = value;
  return true;
}

float Volts(const CardRequest& request) { return static_cast<float>(request.analogue); }
int16_t Word(const CardRequest& request) { return static_cast<int16_t>(request.value); }

bool ResetAllModules() {
  bool done = true;
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    done &= VARNO_ResetModule(RESET_ALL, card) != 0;
    ForgetWatchdog(card);
  }
  return done;
}

bool StorePulseLimits(uint32_t ChannelOutput::*limit, const CardRequest& request) {
  const auto& limits = *Data<PerChannelOfCard<uint32_t>>(request);
  for (int channel = 0; channel < kChannels; ++channel) gOutputs[request.card][channel].*limit = limits[channel];
  return true;
}

bool ReadErrorCounters(const CardRequest& request) {
  PerChannelOfCard<int32_t> counts{};
  for (int channel = 0; channel < kChannels; ++channel) {
    if (!VARNO_PCL_GetErrorCounter(channel, &counts[channel], request.card)) return false;
  }
  if (!IsTakenReadingTrue(request.card)) return false;
  const auto& places = *Data<PerChannelOfCard<int32_t*>>(request);
  for (int channel = 0; channel < kChannels; ++channel) {
    if (places[channel]) *places[channel] = counts[channel];
  }
  return true;
}

// clang-format off
bool ExecuteAxisRequest(const CardRequest& r) {
  switch (r.code) {
    case REQ_SET_PGAIN: return ProgramGains(r.card, *Data<const PerChannelOfCard<uint16_t>>(r));
    case REQ_RESET_MODULES: return ResetAllModules();
    case REQ_SET_MAX_PULSE_SPEED: return StorePulseLimits(&ChannelOutput::maxPulseSpeed, r);
    case REQ_SET_MAX_PULSE_ACC: return StorePulseLimits(&ChannelOutput::maxPulseAcc, r);
    case REQ_ENABLE_POS_READY: return EnableCardPosReady(r.card);
    case REQ_DISABLE_POS_READY: return DisableCardPosReady(r.card);
    case REQ_SET_SERVO_ON: return VARNO_LIO_ServoOn(r.unit, r.card);
    case REQ_SET_SERVO_OFF: return SetCardServoOff(r.unit, r.card);
    case REQ_GET_ERROR_COUNT: return ReadErrorCounters(r);
    default: return false;
  }
}

bool ExecuteEncRequest(const CardRequest& r) {
  switch (r.code) {
    case REQ_SET_ENC_FILTER_CLOCK: return SetCardEncFilterClock(r.value, r.card);
    case REQ_SET_ENC_INPUT_RATE: return SetCardEncInputRate(r.unit, r.value, r.card);
    case REQ_CLEAR_ENC_COUNTER: return ClearCardEncCounter(r.unit, r.card);
    case REQ_SET_ENC_LATCH_TYPE: return SetCardEncTrigMode(r.unit, r.value, r.card);
    case REQ_SET_ENC_LATCH_SOURCE: return SetCardEncTrigSource(r.unit, r.value, r.card);
    case REQ_GET_ENC_LATCH_VALUE: return Read<int32_t>(r, GetCardEncLatchValue, r.unit);
    case REQ_ENABLE_ENC_INDEX_TRIGGER: return EnableCardEncIndexInt(r.unit, r.card);
    case REQ_DISABLE_ENC_INDEX_TRIGGER: return DisableCardEncIndexInt(r.unit, r.card);
    case REQ_GET_ENC_INDEX_STATUS: return Read<int16_t>(r, GetCardEncIndexStatus, r.unit);
    case REQ_SET_ENC_COMP_VALUE: return SetCardEncCompValue(r.unit, Wrap(r.value), r.card);
    case REQ_ENABLE_ENC_COMP_TRIGGER: return EnableCardEncCompInt(r.unit, r.card);
    case REQ_DISABLE_ENC_COMP_TRIGGER: return DisableCardEncCompInt(r.unit, r.card);
    case REQ_SET_ENC_GEAR_RATE: return SetCardEncGearRate(r.unit, r.analogue, r.card);
    case REQ_GET_ENC_MIRROR_OFFSET: return ComputeMirrorOffset(r.unit, Data<int32_t>(r), r.card);
    default: return false;
  }
}

bool ExecuteLioRequest(const CardRequest& r) {
  switch (r.code) {
    case REQ_SET_LIO_TRIGGER_TYPE: return SetCardLdiIntType(r.unit, r.value, r.card);
    case REQ_ENABLE_LIO_TRIGGER: return EnableCardLdiInt(r.unit, r.card);
    case REQ_DISABLE_LIO_TRIGGER: return DisableCardLdiInt(r.unit, r.card);
    case REQ_SET_TIMER: return SetCardTimer(r.value, r.card);
    case REQ_ENABLE_TIMER: return EnableCardTimer(r.card);
    case REQ_DISABLE_TIMER: return DisableCardTimer(r.card);
    case REQ_ENABLE_TIMER_TRIGGER: return EnableCardTimerInt(r.card);
    case REQ_DISABLE_TIMER_TRIGGER: return DisableCardTimerInt(r.card);
    case REQ_SET_WATCH_DOG_TIMER: return SetCardWDogTimer(r.value, r.card);
    case REQ_SET_WATCH_DOG_RESET_PERIOD: return SetCardWDogReset(r.value, r.card);
    case REQ_ENABLE_WATCH_DOG_TIMER: return EnableCardWDogTimer(r.card);
    case REQ_DISABLE_WATCH_DOG_TIMER: return DisableCardWDogTimer(r.card);
    case REQ_REFRESH_WATCH_DOG_TIMER: return RefreshCardWDogTimer(r.card);
    case REQ_GET_EMGC_STOP_STATUS: return Read<int16_t>(r, VARNO_LIO_GetEmgcStopStatus);
    default: return false;
  }
}

bool ExecuteDacRequest(const CardRequest& r) {
  switch (r.code) {
    case REQ_SET_DAC_CLOCK_DIVIDER: return SetCardDacClockDivider(r.value, r.card);
    case REQ_SET_DAC_OUTPUT: return SetCardDacOutput(r.unit, Volts(r), r.card);
    case REQ_SET_DAC_TRIGGER_OUTPUT: return SetCardDacTrigOutput(r.unit, Volts(r), r.card);
    case REQ_SET_DAC_TRIGGER_SOURCE: return SetCardDacTrigSource(r.unit, r.value, r.card);
    case REQ_ENABLE_DAC_TRIGGER_MODE: return EnableCardDacTrigMode(r.unit, r.card);
    case REQ_DISABLE_DAC_TRIGGER_MODE: return DisableCardDacTrigMode(r.unit, r.card);
    case REQ_START_DAC_CONV: return StartCardDacConv(r.card);
    case REQ_STOP_DAC_CONV: return StopCardDacConv(r.card);
    default: return false;
  }
}

bool ExecuteAdcRequest(const CardRequest& r) {
  switch (r.code) {
    case REQ_SET_ADC_CLOCK_DIVIDER: return SetCardAdcClockDivider(r.value, r.card);
    case REQ_SET_ADC_CONV_TYPE: return SetCardAdcConvType(r.unit, r.value, r.card);
    case REQ_GET_ADC_CONV_TYPE: return Read<int16_t>(r, GetCardAdcConvType, r.unit);
    case REQ_SET_ADC_CONV_MODE: return SetCardAdcConvMode(r.value, r.card);
    case REQ_GET_ADC_INPUT: return Read<float>(r, GetCardAdcInput, r.unit);
    case REQ_SET_ADC_SINGLE_CHANNEL: return SetCardAdcSingleChannel(r.unit, r.card);
    case REQ_GET_ADC_WORK_STATUS: return Read<int16_t>(r, GetCardAdcWorkStatus);
    case REQ_ENABLE_ADC_CONV_TRIGGER: return EnableCardAdcConvInt(r.card);
    case REQ_DISABLE_ADC_CONV_TRIGGER: return DisableCardAdcConvInt(r.card);
    case REQ_SET_ADC_TAG_CHANNEL: return SetCardAdcTagChannel(r.unit, r.card);
    case REQ_ENABLE_ADC_TAG_TRIGGER: return EnableCardAdcTagInt(r.card);
    case REQ_DISABLE_ADC_TAG_TRIGGER: return DisableCardAdcTagInt(r.card);
    case REQ_SET_ADC_COMP_MASK: return SetCardAdcCompMask(r.value, r.card);
    case REQ_SET_ADC_COMP_TYPE: return SetCardAdcCompType(r.unit, r.value, r.card);
    case REQ_SET_ADC_COMP_VALUE: return SetCardAdcCompValue(r.unit, Volts(r), r.card);
    case REQ_GET_ADC_COMP_VALUE: return Read<float>(r, GetCardAdcCompValue, r.unit);
    case REQ_ENABLE_ADC_COMP_TRIGGER: return EnableCardAdcCompInt(r.unit, r.card);
    case REQ_DISABLE_ADC_COMP_TRIGGER: return DisableCardAdcCompInt(r.unit, r.card);
    case REQ_ENABLE_ADC_CONV_CHANNEL: return EnableCardAdcConvChannel(r.unit, r.card);
    case REQ_DISABLE_ADC_CONV_CHANNEL: return DisableCardAdcConvChannel(r.unit, r.card);
    case REQ_START_ADC_CONV: return StartCardAdcConv(r.card);
    case REQ_STOP_ADC_CONV: return StopCardAdcConv(r.card);
    case REQ_SET_ADC_INPUT: return SetCardAdcSimInput(r.unit, Volts(r), r.card);
    default: return false;
  }
}

bool ExecuteRioRequest(const CardRequest& r) {
  switch (r.code) {
    case REQ_SET_RIO_CLOCK_DIVIDER: return SetCardRioClockDivider(r.unit, r.value, r.card);
    case REQ_ENABLE_RIO_SET_CONTROL: return EnableCardRioSetControl(r.unit, r.card);
    case REQ_DISABLE_RIO_SET_CONTROL: return DisableCardRioSetControl(r.unit, r.card);
    case REQ_ENABLE_RIO_SLAVE_CONTROL: return EnableCardRioSlaveControl(r.unit, kSlave, r.card);
    case REQ_DISABLE_RIO_SLAVE_CONTROL: return DisableCardRioSlaveControl(r.unit, kSlave, r.card);
    case REQ_GET_RIO_TRANS_STATUS: return Read<int16_t>(r, GetCardRioTransStatus, r.unit);
    case REQ_GET_RIO_MASTER_STATUS: return Read<int16_t>(r, GetCardRioMasterStatus, r.unit);
    case REQ_GET_RIO_SLAVE_STATUS: return Read<int16_t>(r, GetCardRioSlaveStatus, r.unit);
    case REQ_GET_RIO_INPUT_VALUE: return Read<int16_t>(r, GetCardRioInputValue, r.unit, kSlave, r.port);
    case REQ_SET_RIO_OUTPUT_VALUE: return SetCardRioOutputValue(r.unit, kSlave, r.port, Word(r), r.card);
    case REQ_SET_RIO_TRANS_ERROR: return SetCardRioTransError(r.unit, r.value, r.card);
    case REQ_SET_RIO_TRIGGER_TYPE: return SetCardRioIntType(r.unit, kSlave, r.port, r.value, r.card);
    case REQ_ENABLE_RIO_INPUT_TRIGGER: return EnableCardRioInputInt(r.unit, kSlave, r.port, r.card);
    case REQ_DISABLE_RIO_INPUT_TRIGGER: return DisableCardRioInputInt(r.unit, kSlave, r.port, r.card);
    case REQ_ENABLE_RIO_TRANS_TRIGGER: return EnableCardRioTransInt(r.unit, r.card);
    case REQ_DISABLE_RIO_TRANS_TRIGGER: return DisableCardRioTransInt(r.unit, r.card);
    case REQ_SET_RIO_INPUT_VALUE: return SetCardRioSimInput(r.unit, kSlave, r.port, Word(r), r.card);
    case REQ_GET_RIO_OUTPUT_VALUE: return Read<int16_t>(r, GetCardRioOutputValue, r.unit, kSlave, r.port);
    default: return false;
  }
}
// clang-format on

}  // namespace

bool ExecuteCardRequest(const CardRequest& request) {
  if (request.code < REQ_SET_ENC_FILTER_CLOCK || request.code == REQ_GET_ERROR_COUNT)
    return ExecuteAxisRequest(request);
  if (request.code < REQ_SET_LIO_TRIGGER_TYPE) return ExecuteEncRequest(request);
  if (request.code < REQ_SET_DAC_CLOCK_DIVIDER) return ExecuteLioRequest(request);
  if (request.code < REQ_SET_ADC_CLOCK_DIVIDER) return ExecuteDacRequest(request);
  if (request.code < REQ_SET_RIO_CLOCK_DIVIDER) return ExecuteAdcRequest(request);
  return ExecuteRioRequest(request);
}

}  // namespace motion
