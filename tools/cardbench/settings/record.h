// Every setting of every chip module, with its default. The dialogs edit copies of the sub-records, the settings file
// stores them and RUN writes them to the card.
//
// A flag is an int32_t that is on when it is not 0. A loaded file may hold any value in any field, so nothing may use
// a field as an index, a divisor or a loop bound without checking it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>

namespace cardbench {

inline constexpr int kChannels = 6;  // of the DDA, ENC, PCL and DAC modules
inline constexpr int kAdcChannels = 8;
inline constexpr int kLdoGroups = 7;
inline constexpr int kLdosPerGroup = 4;
inline constexpr int kLdos = kLdoGroups * kLdosPerGroup;
inline constexpr int kLdiInterrupts = 8;
inline constexpr int kDfiInterrupts = 7;
inline constexpr int kRioPorts = 2;
inline constexpr int kRioWords = 4;
inline constexpr int kRioWordBits = 16;
inline constexpr int kLatchInputs = 2;    // of each of LIO, RIO and ADC
inline constexpr int kTriggerInputs = 8;  // likewise

// DAC slider positions: -10 V to +10 V in steps of 0.01 V.
inline constexpr int32_t kDacLevelZero = 1000;
inline constexpr int32_t kDacLevelMax = 2000;

inline constexpr int32_t kDacSourcePcl = 1;

template <size_t N>
using Ints = std::array<int32_t, N>;
template <class T = int32_t>
using PerChannel = std::array<T, kChannels>;

template <size_t N = kChannels, class T>
constexpr std::array<T, N> Filled(T value) {
  std::array<T, N> values{};
  values.fill(value);
  return values;
}

constexpr PerChannel<PerChannel<>> OwnIndexOnly() {
  PerChannel<PerChannel<>> flags{};
  for (int channel = 0; channel < kChannels; ++channel) flags[channel][channel] = 1;
  return flags;
}

struct _SYSTEM_SETTING {
  int32_t cardIndex = 0;  // not stored in the file
  // These four describe an ISA card: they are stored and shown, and never sent.
  int32_t irqNo = 7;
  int32_t baseAddress = 0x240;
  int32_t waitState = 8;
  int32_t intPeriod = 10;

  int32_t systemClock = 40;  // MHz
};

struct _DDA_SETTING {
  float ddaTime = 10.0F;  // ms
  int32_t minStock = 30;
  int32_t cycleInterrupt = 1;
  int32_t startEngine = 1;
  PerChannel<uint8_t> outputFormat{};
  PerChannel<> pulseWidth = Filled(40);
  PerChannel<> outputEnable = Filled(1);
  PerChannel<> stockInterrupt = Filled(1);
  // The test pattern: `repeat` rounds of `times` commands of `pulse` pulses, every other round negated by `reverse`.
  PerChannel<> pulse = Filled(10);
  PerChannel<> times = Filled(10);
  PerChannel<> repeat = Filled(10);
  PerChannel<> reverse{};

  PerChannel<> inverseA{}, inverseB{}, swapAB{};
};

struct _ENC_SETTING {
  PerChannel<> inverseA{}, inverseB{}, inverseC{}, swapAB{};
  PerChannel<uint8_t> inputType{};
  PerChannel<uint8_t> inputRate = Filled(uint8_t{3});
  PerChannel<PerChannel<>> indexLatch = OwnIndexOnly();  // by encoder, then index input
  PerChannel<Ints<kLatchInputs>> latchLio{}, latchRio{}, latchAdc{};
  PerChannel<> repeatTrigger = Filled(1);
  PerChannel<> compareValue{};
  PerChannel<> comparatorInt{};
  PerChannel<> indexTrigger = Filled(1);
  PerChannel<> clearCounter = Filled(1);
  int32_t samplingClockDivider = 100;
  int32_t enableInput = 1;
};

struct _PCL_SETTING {
  PerChannel<> mGain = Filled(100);
  PerChannel<> sGain = Filled(-1);
  PerChannel<> clearError = Filled(1);
  PerChannel<> overflowTrigger = Filled(1);
  PerChannel<> errorCounter = Filled(1);
  int32_t enablePcl = 1;
};

// Interrupt types here and below are 0 for none, else the driver's edge code plus 1.
struct _LIO_SETTING {
  Ints<kLdos> ldoBit{};
  Ints<kLdoGroups> outputGroup{0, 0, 0, 0, 1, 1, 0};  // groups 4 and 5 carry the servo-on lines
  int32_t wdogTimer = 0;                              // ms
  int32_t wdogReset = 0;
  int32_t refreshTimes = 0;  // 0 refreshes the watchdog without limit
  int32_t wdogEnable = 0;
  Ints<kLdiInterrupts> ldiIntType{};
  Ints<kDfiInterrupts> dfiIntType{};
  int32_t timerPeriod = 0;  // ms
  int32_t timerEnable = 0;
};

struct _RIO_SETTING {
  std::array<Ints<kRioWords * kRioWordBits>, kRioPorts> outputBit{};
  Ints<kRioPorts> clockDivider{20, 20};
  std::array<Ints<kRioWords>, kRioPorts> inputTrigger{};
  Ints<kRioPorts> maxTransError{};
  Ints<kRioPorts> transErrorTrigger{1, 1};
  Ints<kRioPorts> enableSlave{1, 1};
};

struct _DAC_SETTING {
  int32_t clockDivider = 10;
  int32_t enableDac = 1;
  PerChannel<> outputLevel = Filled(kDacLevelZero);  // belongs to the sliders, not to the DAC dialog
  PerChannel<float> preload{};                       // volts
  PerChannel<PerChannel<>> encTrigger{};
  PerChannel<Ints<kTriggerInputs>> adcTrigger{}, lioTrigger{}, rioTrigger{};
  PerChannel<> source{};
  PerChannel<> trigger{};
};

struct _ADC_SETTING {
  Ints<kAdcChannels> compareValue{};  // 12-bit converter code
  Ints<kAdcChannels> compareType{};
  Ints<kAdcChannels> conversionType{};
  Ints<kAdcChannels> channelEnable = Filled<kAdcChannels>(1);
  int32_t conversionMode = 1;
  int32_t compareMask = 0;
  int32_t singleChannel = 0;
  int32_t tagChannel = 0;
  int32_t conversionInterrupt = 0;
  int32_t tagInterrupt = 0;
  int32_t clockDivider = 50;
  int32_t enableAdc = 1;
};

class Archive;

// Belongs to the user-interface thread, except for the news flags, which the interrupt thread sets too.
struct CVARNOX1 : _SYSTEM_SETTING {
  void ResetSettings();

  // Moves the stored fields to or from the archive, in the order of the file.
  void Serialize(Archive& archive);

  void SetAllNews() { ddaNews = lioNews = rio0News = rio1News = true; }

  std::filesystem::path filePath;  // empty while no file is named
  bool changed = false;            // edited since the last save
  bool running = false;            // a card is open

  // Set when the module's status page is out of date.
  std::atomic<bool> ddaNews = true, lioNews = true, rio0News = true, rio1News = true;

  _DDA_SETTING dda;
  _ENC_SETTING enc;
  _PCL_SETTING pcl;
  _LIO_SETTING lio;
  _RIO_SETTING rio;
  _DAC_SETTING dac;
  _ADC_SETTING adc;
};

}  // namespace cardbench
