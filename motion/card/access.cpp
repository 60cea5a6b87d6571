#include "motion/card/access.h"

#include <bit>

#include "motion/card/bus.h"
#include "motion/card/readings.h"
#include "motion/core/axis_param.h"

namespace motion {
namespace {

constexpr int kFirstServoOutput = 16;  // its bit in the local output word
constexpr int kAdcChannels = 8;

// Written by the exports; guarded by the system lock.
struct SimulatedInputs {
  std::array<float, kAdcChannels> volts{};
  std::array<std::array<int16_t, kRioWords>, kRioSets> remote{};
};

constinit std::array<SimulatedInputs, kCards> gSimulatedInputs{};

// Both are null in card mode, and for an input that does not exist.
float* FindSimulatedVolts(uint16_t channel, uint16_t card) {
  return IsSimulation() && card < kCards && channel < kAdcChannels ? &gSimulatedInputs[card].volts[channel] : nullptr;
}

int16_t* FindSimulatedWord(uint16_t set, uint16_t word, uint16_t card) {
  const bool exists = card < kCards && set < kRioSets && word < kRioWords;
  return IsSimulation() && exists ? &gSimulatedInputs[card].remote[set][word] : nullptr;
}

template <class T>
bool Store(T* place, T value) {
  if (place) *place = value;
  return place != nullptr;
}

bool HasCounters(uint16_t channel, uint16_t card) { return card < kCards && channel < kChannels; }

bool SwitchServoOutputs(uint32_t mask, bool high, uint16_t card) {
  uint32_t outputs = 0;
  if (!VARNO_LIO_GetLDOOutput(&outputs, card)) return false;
  const uint32_t present = (1u << GetCardAxisCount(card)) - 1;
  const uint32_t bits = (mask & present) << kFirstServoOutput;
  return VARNO_LIO_SetLDOOutput(high ? outputs | bits : outputs & ~bits, card);
}

bool GetRioStatus(decltype(&VARNO_RIO_GetTransStatus) read, uint16_t set, int16_t* status, uint16_t card) {
  return IsSimulation() ? Store<int16_t>(status, 1) : read(set, status, card);
}

}  // namespace

bool SetCardEncInputRate(uint16_t channel, uint16_t rate, uint16_t card) {
  return IsCardChannelValid(card, channel) && ProgramCardEncInputRate(channel, rate, card);
}

// The driver's codes for 1, 2 and 4 counts a cycle are 1, 2 and 3.
bool ProgramCardEncInputRate(uint16_t channel, uint16_t rate, uint16_t card) {
  return IsEncInputRate(rate) && VARNO_ENC_SetInputRate(channel, std::bit_width(rate), card);
}

bool SetCardEncGearRate(uint16_t channel, double rate, uint16_t card) {
  if (!IsCardChannelValid(card, channel)) return false;
  ChannelCounters& counters = gCounters[card][channel];
  counters.gearRate = rate;
  // Otherwise the next tick would take the change of scale for travel, and a handwheel's axis would follow it.
  counters.encoder = counters.Scale(counters.rawEncoder);
  return true;
}

bool GetCardEncGearRate(uint16_t channel, double* rate, uint16_t card) {
  return IsCardChannelValid(card, channel) && Store(rate, gCounters[card][channel].gearRate);
}

bool ClearCardEncCounter(uint16_t channel, uint16_t card) {
  if (!HasCounters(channel, card)) return false;
  ChannelCounters& counters = gCounters[card][channel];
  if (!IsSimulation()) {
    if (!VARNO_ENC_ClearCounter(channel, card)) return false;
    counters.rawEncoder = counters.encoder = 0;
  }
  counters.outputOffset = Wrap(int64_t{counters.outputOffset} - counters.encoderOffset);
  counters.encoderOffset = 0;
  return true;
}

bool GetCardEncValue(uint16_t channel, int32_t* count, uint16_t card) {
  if (!IsCardChannelValid(card, channel)) return false;
  const ChannelCounters& counters = gCounters[card][channel];
  if (IsSimulation()) return Store(count, Wrap(int64_t{counters.outputCount} + counters.encoderOffset));
  int32_t raw = 0;
  const auto take = [&](int32_t* now) { return VARNO_ENC_GetValue(channel, now, card) != 0; };
  if (!ReadFromCard(card, &raw, counters.rawEncoder, counters.read, take)) return false;
  if (counters.gearRate == 1) return Store(count, Wrap(int64_t{raw} + counters.encoderOffset));
  return Store(count, Truncate(raw * counters.gearRate + counters.encoderOffset));
}

bool GetCardEncScaledLatch(uint16_t channel, int32_t* count, uint16_t card) {
  int32_t raw = 0;
  return HasCounters(channel, card) && VARNO_ENC_GetLatchValue(channel, &raw, card) &&
         Store(count, gCounters[card][channel].Scale(raw));
}

bool GetCardEncLatchValue(uint16_t channel, int32_t* count, uint16_t card) {
  int32_t scaled = 0;
  return GetCardEncScaledLatch(channel, &scaled, card) &&
         Store(count, Wrap(int64_t{scaled} + gCounters[card][channel].encoderOffset));
}

bool SetCardEncCompValue(uint16_t channel, int32_t count, uint16_t card) {
  if (!HasCounters(channel, card)) return false;
  const ChannelCounters& counters = gCounters[card][channel];
  const int32_t scaled = Wrap(int64_t{count} - counters.encoderOffset);
  return VARNO_ENC_SetCompValue(channel, counters.gearRate != 0 ? Truncate(scaled / counters.gearRate) : scaled, card);
}

bool SetCardServoOn(uint16_t channel, uint16_t card) {
  VARNO_PCL_ClearErrorCounter(channel, card);
  return VARNO_LIO_ServoOn(channel, card);
}

bool SetCardLdoBits(uint32_t mask, uint16_t card) { return SwitchServoOutputs(mask, true, card); }
bool ClearCardLdoBits(uint32_t mask, uint16_t card) { return SwitchServoOutputs(mask, false, card); }

bool GetCardHomeSensor(uint16_t channel, uint16_t* onSensor, uint16_t card) {
  if (!IsCardChannelValid(card, channel)) return false;
  if (IsSimulation()) return Store<uint16_t>(onSensor, 0);
  int16_t level = 0;
  return VARNO_LIO_GetHomeSensor(channel, &level, card) &&
         Store<uint16_t>(onSensor, static_cast<uint32_t>(level) == GetAxisHomeConfig(card, channel).sensorLevel);
}

bool GetCardAdcInput(uint16_t channel, float* volts, uint16_t card) {
  const float* simulated = FindSimulatedVolts(channel, card);
  return simulated ? Store(volts, *simulated) : VARNO_ADC_GetInput(channel, volts, card);
}

bool SetCardAdcSimInput(uint16_t channel, float volts, uint16_t card) {
  return Store(FindSimulatedVolts(channel, card), volts);
}

bool GetCardRioTransStatus(uint16_t set, int16_t* status, uint16_t card) {
  return GetRioStatus(VARNO_RIO_GetTransStatus, set, status, card);
}

bool GetCardRioMasterStatus(uint16_t set, int16_t* status, uint16_t card) {
  return GetRioStatus(VARNO_RIO_GetMasterStatus, set, status, card);
}

bool GetCardRioSlaveStatus(uint16_t set, int16_t* status, uint16_t card) {
  return GetRioStatus(VARNO_RIO_GetSlaveStatus, set, status, card);
}

bool GetCardRioInputValue(uint16_t set, uint16_t port, uint16_t word, int16_t* value, uint16_t card) {
  const int16_t* simulated = FindSimulatedWord(set, word, card);
  return simulated ? Store(value, *simulated) : VARNO_RIO_GetInputValue(set, port, word, value, card);
}

bool SetCardRioSimInput(uint16_t set, uint16_t /*port*/, uint16_t word, int16_t value, uint16_t card) {
  return Store(FindSimulatedWord(set, word, card), value);
}

void ClearSimulatedInputs() { gSimulatedInputs = {}; }

}  // namespace motion
