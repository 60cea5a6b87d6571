// Most settings are either a number, passed on as its low 16 bits, or a flag that picks one of an Enable/Disable pair.
#include "tools/cardbench/card/configure.h"

#include <limits>
#include <span>

#include "chipway.h"

namespace cardbench {
namespace {

constexpr uint16_t kDdaBitLength = 5;  // the only code that reaches the longest DDA time

// Where each kind of input begins in an encoder's latch sources and in a DAC channel's trigger sources.
constexpr int kLatchLioBit = 9, kLatchRioBit = 11, kLatchAdcBit = 13;
constexpr int kTriggerAdcBit = 8, kTriggerLioBit = 16, kTriggerRioBit = 24;

constexpr int32_t kAdcSignBit = 0x800;
constexpr int32_t kAdcCodeMask = 0xFFF;
constexpr double kAdcVoltsPerCode = 0.0048828125;

constexpr double kCyclesPerMsAt1MHz = 1000;

constexpr uint16_t Low16(int32_t value) { return static_cast<uint16_t>(value); }

// The driver's code for an interrupt type other than "none".
constexpr uint16_t Edge(int32_t type) { return static_cast<uint16_t>(Low16(type) - 1); }

template <class Function, class... Arguments>
void Switch(int32_t on, Function enable, Function disable, Arguments... arguments) {
  (on ? enable : disable)(arguments...);
}

// Bit k stands for flags[k].
uint32_t Pack(std::span<const int32_t> flags) {
  uint32_t bits = 0;
  for (size_t k = 0; k < flags.size(); ++k) bits |= uint32_t{flags[k] != 0} << k;
  return bits;
}

// A count beyond 32 bits must stay one that the driver refuses, not wrap into a short period.
uint32_t TimerCount(int32_t megahertz, int32_t milliseconds) {
  constexpr uint32_t kRefused = std::numeric_limits<uint32_t>::max();
  const double count = kCyclesPerMsAt1MHz * megahertz * milliseconds;
  return count >= 0 && count < kRefused ? static_cast<uint32_t>(count) : kRefused;
}

float CompareVolts(int32_t code, int16_t conversionType) {
  const bool negative = conversionType == VARNO_ADC_BIPOLAR && (code & kAdcSignBit) != 0;
  return static_cast<float>((negative ? -(-code & kAdcCodeMask) : code) * kAdcVoltsPerCode);
}

// Sets up the interrupt of one input from its type.
template <class SetType, class Function>
void ConfigureEdge(uint16_t input, int32_t type, SetType setType, Function enable, Function disable, uint16_t card) {
  if (type) setType(input, Edge(type), card);
  Switch(type, enable, disable, input, card);
}

// The same for inputs 0, 1, ...
template <class SetType, class Function>
void ConfigureEdges(std::span<const int32_t> types, SetType setType, Function enable, Function disable, uint16_t card) {
  for (uint16_t input = 0; input < types.size(); ++input) {
    ConfigureEdge(input, types[input], setType, enable, disable, card);
  }
}

}  // namespace

void ConfigureEnc(const _ENC_SETTING& enc, uint16_t card) {
  VARNO_ENC_SetFilterClock(Low16(enc.samplingClockDivider), card);
  for (uint16_t i = 0; i < kChannels; ++i) {
    Switch(enc.comparatorInt[i], VARNO_ENC_EnableCompInt, VARNO_ENC_DisableCompInt, i, card);
    Switch(enc.indexTrigger[i], VARNO_ENC_EnableIndexInt, VARNO_ENC_DisableIndexInt, i, card);
    VARNO_ENC_SetCompValue(i, enc.compareValue[i], card);
    Switch(enc.inverseA[i], VARNO_ENC_EnableInAInverse, VARNO_ENC_DisableInAInverse, i, card);
    Switch(enc.inverseB[i], VARNO_ENC_EnableInBInverse, VARNO_ENC_DisableInBInverse, i, card);
    Switch(enc.inverseC[i], VARNO_ENC_EnableInCInverse, VARNO_ENC_DisableInCInverse, i, card);
    Switch(enc.swapAB[i], VARNO_ENC_EnableInABSwap, VARNO_ENC_DisableInABSwap, i, card);
    VARNO_ENC_SetInputType(i, enc.inputType[i], card);
    VARNO_ENC_SetInputRate(i, enc.inputRate[i], card);
    const uint32_t sources = Pack(enc.indexLatch[i]) | Pack(enc.latchLio[i]) << kLatchLioBit |
                             Pack(enc.latchRio[i]) << kLatchRioBit | Pack(enc.latchAdc[i]) << kLatchAdcBit;
    VARNO_ENC_SetTrigSource(i, static_cast<uint16_t>(sources), card);
    VARNO_ENC_SetTrigMode(i, Low16(enc.repeatTrigger[i]), card);
    if (enc.clearCounter[i]) VARNO_ENC_ClearCounter(i, card);
  }
  Switch(enc.enableInput, VARNO_ENC_StartInput, VARNO_ENC_StopInput, card);
}

void ConfigurePcl(const _PCL_SETTING& pcl, uint16_t card) {
  for (uint16_t i = 0; i < kChannels; ++i) {
    VARNO_PCL_SetScaleGain(i, Low16(pcl.mGain[i]), static_cast<int16_t>(pcl.sGain[i]), card);
    if (pcl.clearError[i]) VARNO_PCL_ClearErrorCounter(i, card);
    if (pcl.overflowTrigger[i]) VARNO_PCL_EnableOverflowInt(i, card);
    Switch(pcl.errorCounter[i], VARNO_PCL_EnableErrorCounter, VARNO_PCL_DisableErrorCounter, i, card);
  }
  Switch(pcl.enablePcl, VARNO_PCL_StartControl, VARNO_PCL_StopControl, card);
}

void ConfigureLio(Bench& bench) {
  const _LIO_SETTING& lio = bench.settings.lio;
  const uint16_t card = bench.Card();
  bench.refreshLimit = lio.refreshTimes;

  for (uint16_t group = 0; group < kLdoGroups; ++group) {
    Switch(lio.outputGroup[group], VARNO_LIO_EnableLDOOutput, VARNO_LIO_DisableLDOOutput, group, card);
  }
  VARNO_LIO_SetTimer(TimerCount(bench.settings.systemClock, lio.timerPeriod), card);
  if (lio.timerPeriod != 0) {
    VARNO_LIO_SetWDogTimer(static_cast<uint16_t>(int64_t{lio.wdogTimer} / lio.timerPeriod), card);
    VARNO_LIO_SetWDogReset(static_cast<uint32_t>(lio.wdogReset), card);
  }
  Switch(lio.timerEnable, VARNO_LIO_EnableTimer, VARNO_LIO_DisableTimer, card);
  Switch(lio.wdogEnable, VARNO_LIO_EnableWDogTimer, VARNO_LIO_DisableWDogTimer, card);
  ConfigureEdges(lio.ldiIntType, VARNO_LIO_SetLDIIntType, VARNO_LIO_EnableLDIInt, VARNO_LIO_DisableLDIInt, card);
  ConfigureEdges(lio.dfiIntType, VARNO_LIO_SetDFIIntType, VARNO_LIO_EnableDFIInt, VARNO_LIO_DisableDFIInt, card);
  Switch(lio.timerEnable, VARNO_LIO_EnableTimerInt, VARNO_LIO_DisableTimerInt, card);

  uint32_t outputs = 0;
  for (int k = 0; k < kLdos; ++k) outputs |= uint32_t{lio.ldoBit[k] == 1} << k;
  VARNO_LIO_SetLDOOutput(outputs, card);
}

uint16_t RioOutputWord(const _RIO_SETTING& rio, int port, int word) {
  return static_cast<uint16_t>(Pack(std::span(rio.outputBit[port]).subspan(word * kRioWordBits, kRioWordBits)));
}

void WriteRioOutputWord(const _RIO_SETTING& rio, uint16_t port, uint16_t word, uint16_t card) {
  VARNO_RIO_SetOutputValue(port, kRioSlave, word, static_cast<int16_t>(RioOutputWord(rio, port, word)), card);
}

void ConfigureRio(const _RIO_SETTING& rio, uint16_t port, uint16_t card) {
  VARNO_RIO_SetClockDivider(port, Low16(rio.clockDivider[port]), card);
  VARNO_RIO_SetTransError(port, Low16(rio.maxTransError[port]), card);
  Switch(rio.transErrorTrigger[port], VARNO_RIO_EnableTransInt, VARNO_RIO_DisableTransInt, port, card);
  for (uint16_t word = 0; word < kRioWords; ++word) {
    const int32_t type = rio.inputTrigger[port][word];
    if (type) VARNO_RIO_SetIntType(port, kRioSlave, word, Edge(type), card);
    Switch(type, VARNO_RIO_EnableInputInt, VARNO_RIO_DisableInputInt, port, kRioSlave, word, card);
  }
  Switch(rio.enableSlave[port], VARNO_RIO_EnableSlaveControl, VARNO_RIO_DisableSlaveControl, port, kRioSlave, card);
  VARNO_RIO_EnableSetControl(port, card);
  for (uint16_t word = 0; word < kRioWords; ++word) WriteRioOutputWord(rio, port, word, card);
}

void ConfigureDac(const _DAC_SETTING& dac, uint16_t card) {
  VARNO_DAC_SetClockDivider(Low16(dac.clockDivider), card);
  for (uint16_t i = 0; i < kChannels; ++i) {
    VARNO_DAC_SetCmdSource(i, dac.source[i] == kDacSourcePcl, card);
    Switch(dac.trigger[i], VARNO_DAC_EnableTrigMode, VARNO_DAC_DisableTrigMode, i, card);
    VARNO_DAC_SetTrigOutput(i, dac.preload[i], card);
    const uint32_t sources = Pack(dac.encTrigger[i]) | Pack(dac.adcTrigger[i]) << kTriggerAdcBit |
                             Pack(dac.lioTrigger[i]) << kTriggerLioBit | Pack(dac.rioTrigger[i]) << kTriggerRioBit;
    VARNO_DAC_SetTrigSource(i, sources, card);
  }
  Switch(dac.enableDac, VARNO_DAC_StartConv, VARNO_DAC_StopConv, card);
}

void ConfigureAdc(const _ADC_SETTING& adc, uint16_t card) {
  for (uint16_t i = 0; i < kAdcChannels; ++i) {
    int16_t typeOnCard = VARNO_ADC_BIPOLAR;
    VARNO_ADC_GetConvType(i, &typeOnCard, card);
    VARNO_ADC_SetCompValue(i, CompareVolts(adc.compareValue[i], typeOnCard), card);
    ConfigureEdge(i, adc.compareType[i], VARNO_ADC_SetCompType, VARNO_ADC_EnableCompInt, VARNO_ADC_DisableCompInt,
                  card);
  }
  Switch(adc.conversionInterrupt, VARNO_ADC_EnableConvInt, VARNO_ADC_DisableConvInt, card);
  Switch(adc.tagInterrupt, VARNO_ADC_EnableTagInt, VARNO_ADC_DisableTagInt, card);
  VARNO_ADC_SetClockDivider(Low16(adc.clockDivider), card);
  for (uint16_t i = 0; i < kAdcChannels; ++i) VARNO_ADC_SetConvType(i, Low16(adc.conversionType[i]), card);
  VARNO_ADC_SetCompMask(Low16(adc.compareMask), card);
  VARNO_ADC_SetConvMode(Low16(adc.conversionMode), card);
  VARNO_ADC_SetTagChannel(Low16(adc.tagChannel), card);
  VARNO_ADC_SetSingleChannel(Low16(adc.singleChannel), card);
  for (uint16_t i = 0; i < kAdcChannels; ++i) {
    Switch(adc.channelEnable[i], VARNO_ADC_EnableConvChannel, VARNO_ADC_DisableConvChannel, i, card);
  }
  Switch(adc.enableAdc, VARNO_ADC_StartConv, VARNO_ADC_StopConv, card);
}

void ConfigureDda(const _DDA_SETTING& dda, uint16_t card) {
  VARNO_DDA_SetTime(dda.ddaTime, kDdaBitLength, card);
  VARNO_DDA_SetMinStockNo(Low16(dda.minStock), card);
  Switch(dda.cycleInterrupt, VARNO_DDA_EnableCycleInt, VARNO_DDA_DisableCycleInt, card);
  for (uint16_t i = 0; i < kChannels; ++i) {
    Switch(dda.stockInterrupt[i], VARNO_DDA_EnableStockInt, VARNO_DDA_DisableStockInt, i, card);
    Switch(dda.outputEnable[i], VARNO_DDA_EnableOutputChannel, VARNO_DDA_DisableOutputChannel, i, card);
    VARNO_DDA_SetOutputFormat(i, dda.outputFormat[i], card);
    VARNO_DDA_SetPulseWidth(i, Low16(dda.pulseWidth[i]), card);
    Switch(dda.swapAB[i], VARNO_DDA_EnableOutABSwap, VARNO_DDA_DisableOutABSwap, i, card);
    Switch(dda.inverseA[i], VARNO_DDA_EnableOutAInverse, VARNO_DDA_DisableOutAInverse, i, card);
    Switch(dda.inverseB[i], VARNO_DDA_EnableOutBInverse, VARNO_DDA_DisableOutBInverse, i, card);
  }
}

}  // namespace cardbench
