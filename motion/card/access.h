// The driver access layer: the library's way to the encoders, the local and remote I/O and the converters. Here it is
// decided what each operation means in simulation, and here encoder counts are scaled and offset.
//
// A function takes the arguments of the driver function that it stands for, and returns false where that fails. All of
// them run under the system lock.
#pragma once

#include "motion/card/watchdog.h"
#include "motion/core/system.h"

namespace motion {

inline constexpr int kRioSets = 2;
inline constexpr int kRioWords = 4;       // of a slave
inline constexpr int kBankChannels = 3;   // encoders that share one interrupt status
inline constexpr double kMostVolts = 10;  // of an analogue output or a simulated input
inline constexpr uint16_t kDefaultGain = 64;
// Who commands an analogue output.
inline constexpr uint16_t kDacFromCaller = 0;
inline constexpr uint16_t kDacFromLoop = 1;

// The two plain kinds of operation. The first fails in simulation, where the driver has no open card; the second
// succeeds there and does nothing.
template <auto kDriverFunction>
inline constexpr auto kNeedsCard = [](auto... arguments) { return kDriverFunction(arguments...) != 0; };
template <auto kDriverFunction>
inline constexpr auto kSkippedInSimulation =
    [](auto... arguments) { return IsSimulation() || kDriverFunction(arguments...) != 0; };

// ---- Encoders. The library's count is the chip's times the channel's gear rate, plus its offset. ----

constexpr bool IsEncInputRate(uint16_t rate) { return rate == 1 || rate == 2 || rate == 4; }
bool SetCardEncInputRate(uint16_t channel, uint16_t rate, uint16_t card);
// The same for any of the chip's encoder channels, the extra one included.
bool ProgramCardEncInputRate(uint16_t channel, uint16_t rate, uint16_t card);
bool SetCardEncGearRate(uint16_t channel, double rate, uint16_t card);
bool GetCardEncGearRate(uint16_t channel, double* rate, uint16_t card);
// Also drops the encoder offset, and takes as much off the output position.
bool ClearCardEncCounter(uint16_t channel, uint16_t card);
// In simulation, the pulses that were due plus the offset.
bool GetCardEncValue(uint16_t channel, int32_t* count, uint16_t card);
// These three are for channels 0..5. The first leaves the offset out.
bool GetCardEncScaledLatch(uint16_t channel, int32_t* count, uint16_t card);
bool GetCardEncLatchValue(uint16_t channel, int32_t* count, uint16_t card);
bool SetCardEncCompValue(uint16_t channel, int32_t count, uint16_t card);

inline constexpr auto SetCardEncFilterClock = kNeedsCard<VARNO_ENC_SetFilterClock>;
inline constexpr auto SetCardEncTrigMode = kNeedsCard<VARNO_ENC_SetTrigMode>;
inline constexpr auto SetCardEncTrigSource = kNeedsCard<VARNO_ENC_SetTrigSource>;
inline constexpr auto EnableCardEncIndexInt = kNeedsCard<VARNO_ENC_EnableIndexInt>;
inline constexpr auto DisableCardEncIndexInt = kNeedsCard<VARNO_ENC_DisableIndexInt>;
inline constexpr auto GetCardEncIndexStatus = kNeedsCard<VARNO_ENC_GetIndexStatus>;
inline constexpr auto EnableCardEncCompInt = kNeedsCard<VARNO_ENC_EnableCompInt>;
inline constexpr auto DisableCardEncCompInt = kNeedsCard<VARNO_ENC_DisableCompInt>;

// ---- Local inputs and outputs, timer and watchdog ----

// Clears the position loop's error first, so that the motor does not leap to make it up.
bool SetCardServoOn(uint16_t channel, uint16_t card);
// Bit c of the mask is the servo output of channel c. The other outputs keep their values.
bool SetCardLdoBits(uint32_t mask, uint16_t card);
bool ClearCardLdoBits(uint32_t mask, uint16_t card);
// 1 when the sensor has the level of the channel's home configuration; 0 in simulation.
bool GetCardHomeSensor(uint16_t channel, uint16_t* onSensor, uint16_t card);

inline constexpr auto SetCardServoOff = kNeedsCard<VARNO_LIO_ServoOff>;
inline constexpr auto EnableCardPosReady = kNeedsCard<VARNO_LIO_EnablePrdy>;
inline constexpr auto DisableCardPosReady = kNeedsCard<VARNO_LIO_DisablePrdy>;
inline constexpr auto GetCardLdiInput = kNeedsCard<VARNO_LIO_GetLDIInput>;
inline constexpr auto SetCardLdiIntType = kNeedsCard<VARNO_LIO_SetLDIIntType>;
inline constexpr auto EnableCardLdiInt = kNeedsCard<VARNO_LIO_EnableLDIInt>;
inline constexpr auto DisableCardLdiInt = kNeedsCard<VARNO_LIO_DisableLDIInt>;
// The calls that can start, stop or refresh the watchdog are noted in its account once the card has taken them.
template <auto kDriverFunction, WatchdogInput kInput>
inline constexpr auto kWatchdogInput = [](auto... arguments) {
  if (kDriverFunction(arguments...) == 0) return false;
  NoteWatchdogInput(kInput, arguments...);
  return true;
};

inline constexpr auto SetCardTimer = kWatchdogInput<VARNO_LIO_SetTimer, WatchdogInput::kTimerPeriod>;
inline constexpr auto EnableCardTimer = kWatchdogInput<VARNO_LIO_EnableTimer, WatchdogInput::kTimerOn>;
inline constexpr auto DisableCardTimer = kWatchdogInput<VARNO_LIO_DisableTimer, WatchdogInput::kTimerOff>;
inline constexpr auto EnableCardTimerInt = kNeedsCard<VARNO_LIO_EnableTimerInt>;
inline constexpr auto DisableCardTimerInt = kNeedsCard<VARNO_LIO_DisableTimerInt>;
inline constexpr auto SetCardWDogTimer = kWatchdogInput<VARNO_LIO_SetWDogTimer, WatchdogInput::kTimeOut>;
inline constexpr auto SetCardWDogReset = kNeedsCard<VARNO_LIO_SetWDogReset>;
inline constexpr auto EnableCardWDogTimer = kWatchdogInput<VARNO_LIO_EnableWDogTimer, WatchdogInput::kWatchdogOn>;
inline constexpr auto DisableCardWDogTimer = kWatchdogInput<VARNO_LIO_DisableWDogTimer, WatchdogInput::kWatchdogOff>;
inline constexpr auto RefreshCardWDogTimer = kWatchdogInput<VARNO_LIO_RefreshWDogTimer, WatchdogInput::kRefresh>;

// ---- Analogue outputs ----

inline constexpr auto SetCardDacClockDivider = kSkippedInSimulation<VARNO_DAC_SetClockDivider>;
inline constexpr auto SetCardDacOutput = kSkippedInSimulation<VARNO_DAC_SetOutput>;
inline constexpr auto SetCardDacTrigOutput = kSkippedInSimulation<VARNO_DAC_SetTrigOutput>;
inline constexpr auto SetCardDacTrigSource = kSkippedInSimulation<VARNO_DAC_SetTrigSource>;
inline constexpr auto EnableCardDacTrigMode = kSkippedInSimulation<VARNO_DAC_EnableTrigMode>;
inline constexpr auto DisableCardDacTrigMode = kSkippedInSimulation<VARNO_DAC_DisableTrigMode>;
inline constexpr auto StartCardDacConv = kSkippedInSimulation<VARNO_DAC_StartConv>;
inline constexpr auto StopCardDacConv = kSkippedInSimulation<VARNO_DAC_StopConv>;

// ---- Analogue inputs ----

// In simulation the getter reads what the setter has stored. The setter fails in card mode.
bool GetCardAdcInput(uint16_t channel, float* volts, uint16_t card);
bool SetCardAdcSimInput(uint16_t channel, float volts, uint16_t card);

inline constexpr auto SetCardAdcClockDivider = kSkippedInSimulation<VARNO_ADC_SetClockDivider>;
inline constexpr auto SetCardAdcConvType = kSkippedInSimulation<VARNO_ADC_SetConvType>;
inline constexpr auto GetCardAdcConvType = kSkippedInSimulation<VARNO_ADC_GetConvType>;
inline constexpr auto SetCardAdcConvMode = kSkippedInSimulation<VARNO_ADC_SetConvMode>;
inline constexpr auto SetCardAdcSingleChannel = kSkippedInSimulation<VARNO_ADC_SetSingleChannel>;
inline constexpr auto GetCardAdcWorkStatus = kSkippedInSimulation<VARNO_ADC_GetWorkStatus>;
inline constexpr auto EnableCardAdcConvInt = kSkippedInSimulation<VARNO_ADC_EnableConvInt>;
inline constexpr auto DisableCardAdcConvInt = kSkippedInSimulation<VARNO_ADC_DisableConvInt>;
inline constexpr auto SetCardAdcTagChannel = kSkippedInSimulation<VARNO_ADC_SetTagChannel>;
inline constexpr auto EnableCardAdcTagInt = kSkippedInSimulation<VARNO_ADC_EnableTagInt>;
inline constexpr auto DisableCardAdcTagInt = kSkippedInSimulation<VARNO_ADC_DisableTagInt>;
inline constexpr auto SetCardAdcCompMask = kSkippedInSimulation<VARNO_ADC_SetCompMask>;
inline constexpr auto SetCardAdcCompType = kSkippedInSimulation<VARNO_ADC_SetCompType>;
inline constexpr auto SetCardAdcCompValue = kSkippedInSimulation<VARNO_ADC_SetCompValue>;
inline constexpr auto GetCardAdcCompValue = kSkippedInSimulation<VARNO_ADC_GetCompValue>;
inline constexpr auto EnableCardAdcCompInt = kSkippedInSimulation<VARNO_ADC_EnableCompInt>;
inline constexpr auto DisableCardAdcCompInt = kSkippedInSimulation<VARNO_ADC_DisableCompInt>;
inline constexpr auto EnableCardAdcConvChannel = kSkippedInSimulation<VARNO_ADC_EnableConvChannel>;
inline constexpr auto DisableCardAdcConvChannel = kSkippedInSimulation<VARNO_ADC_DisableConvChannel>;
inline constexpr auto StartCardAdcConv = kSkippedInSimulation<VARNO_ADC_StartConv>;
inline constexpr auto StopCardAdcConv = kSkippedInSimulation<VARNO_ADC_StopConv>;

// ---- Remote I/O ----

// All three read 1 in simulation.
bool GetCardRioTransStatus(uint16_t set, int16_t* status, uint16_t card);
bool GetCardRioMasterStatus(uint16_t set, int16_t* status, uint16_t card);
bool GetCardRioSlaveStatus(uint16_t set, int16_t* status, uint16_t card);
// As for the analogue inputs. The ports of a set share their simulated words.
bool GetCardRioInputValue(uint16_t set, uint16_t port, uint16_t word, int16_t* value, uint16_t card);
bool SetCardRioSimInput(uint16_t set, uint16_t port, uint16_t word, int16_t value, uint16_t card);

inline constexpr auto GetCardRioOutputValue = kNeedsCard<VARNO_RIO_GetOutputValue>;
inline constexpr auto SetCardRioOutputValue = kSkippedInSimulation<VARNO_RIO_SetOutputValue>;
inline constexpr auto SetCardRioClockDivider = kSkippedInSimulation<VARNO_RIO_SetClockDivider>;
inline constexpr auto EnableCardRioSetControl = kSkippedInSimulation<VARNO_RIO_EnableSetControl>;
inline constexpr auto DisableCardRioSetControl = kSkippedInSimulation<VARNO_RIO_DisableSetControl>;
inline constexpr auto EnableCardRioSlaveControl = kSkippedInSimulation<VARNO_RIO_EnableSlaveControl>;
inline constexpr auto DisableCardRioSlaveControl = kSkippedInSimulation<VARNO_RIO_DisableSlaveControl>;
inline constexpr auto SetCardRioTransError = kSkippedInSimulation<VARNO_RIO_SetTransError>;
inline constexpr auto SetCardRioIntType = kSkippedInSimulation<VARNO_RIO_SetIntType>;
inline constexpr auto EnableCardRioInputInt = kSkippedInSimulation<VARNO_RIO_EnableInputInt>;
inline constexpr auto DisableCardRioInputInt = kSkippedInSimulation<VARNO_RIO_DisableInputInt>;
inline constexpr auto EnableCardRioTransInt = kSkippedInSimulation<VARNO_RIO_EnableTransInt>;
inline constexpr auto DisableCardRioTransInt = kSkippedInSimulation<VARNO_RIO_DisableTransInt>;

// Zeroes the simulated analogue and remote inputs of all cards.
void ClearSimulatedInputs();

}  // namespace motion
