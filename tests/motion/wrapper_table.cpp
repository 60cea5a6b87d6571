#include "tests/motion/wrapper_table.h"

#include "tests/motion/modules.h"

namespace {

constexpr uint16_t kChannel = 4, kLdi = 6, kRioSet = 1, kPort = 2;

// What the chip is sent for an edge.
constexpr uint16_t kRising = 1, kFalling = 2, kBoth = 3;

// Where the getters put what the table does not look at.
uint16_t gWord;
uint32_t gBits;
int32_t gCount;
float gVolts;

}  // namespace

uint16_t WrapperRow::SoundUnit() const {
  return addresses == Addresses::kInput ? kLdi : addresses == Addresses::kSet ? kRioSet : kChannel;
}

#define CALL(expression) #expression, []([[maybe_unused]] uint16_t u, uint16_t c) { return KOR_##expression; }

std::vector<WrapperRow> WrapperTable() {
  using namespace driver::reg;
  using enum Addresses;
  const driver::Register highOutputs = lio::kLdo.Next();
  return {
      {CALL(SetENCFilterClock(255, c)), kAnyCard, enc::kFilterClock, 255},
      {CALL(SetENCInputRate(1, u, c)), kValidChannel, enc::Rate(kChannel), 1},
      {CALL(SetENCInputRate(2, u, c)), kValidChannel, enc::Rate(kChannel), 2},
      {CALL(SetENCInputRate(4, u, c)), kValidChannel, enc::Rate(kChannel), 3},
      {CALL(SetENCLatchType(1, u, c)), kAnyChannel, enc::TriggerMode(kChannel), 1},
      {CALL(SetENCLatchSource(0x7FFF, u, c)), kAnyChannel, enc::TriggerSource(kChannel), 0x7FFF},
      {CALL(EnableENCIndexTrigger(u, c)), kAnyChannel, enc::IndexInterrupt(kChannel), 1},
      {CALL(DisableENCIndexTrigger(u, c)), kAnyChannel, enc::IndexInterrupt(kChannel), 0},
      {CALL(SetENCCompValue(0xFEDC1234, u, c)), kAnyChannel, enc::Compare(kChannel).Next().Whole(), 0xFEDC},
      {CALL(EnableENCCompTrigger(u, c)), kAnyChannel, enc::CompareInterrupt(kChannel), 1},
      {CALL(DisableENCCompTrigger(u, c)), kAnyChannel, enc::CompareInterrupt(kChannel), 0},
      {CALL(SetENCGearRate(2, u, c)), kValidChannel},
      {CALL(ClearENCCounter(u, c)), kValidChannel},
      {CALL(GetENCValue(&gCount, u, c)), kValidChannel},
      {CALL(GetENCLatchValue(&gCount, u, c)), kValidChannel},
      {CALL(GetENCIndexStatus(&gWord, u, c)), kAnyChannel},

      {CALL(SetServoOn(u, c)), kValidChannel, highOutputs.Bit(kChannel), 0},
      {CALL(SetServoOff(u, c)), kValidChannel, highOutputs.Bit(kChannel), 1},
      {CALL(EnablePosReady(c)), kValidCard, highOutputs.Bit(6), 0},
      {CALL(DisablePosReady(c)), kValidCard, highOutputs.Bit(6), 1},
      {CALL(GetEmgcStopStatus(&gWord, c)), kValidCard},
      {CALL(GetLDIInputStatus(&gBits, c)), kOpenCard},
      {CALL(GetHomeSensorStatus(&gWord, u, c)), kAnyChannel},
      {CALL(GetLimitSwitchStatus(&gWord, KOR_SIDE_POSITIVE, u, c)), kAnyChannel},
      {CALL(GetLatchedLimitSwitchStatus(&gWord, KOR_SIDE_NEGATIVE, u, c)), kAnyChannel},
      {CALL(ClearLatchedLimitSwitchStatus(KOR_SIDE_NEGATIVE, u, c)), kAnyChannel},
      {CALL(SetLIOTriggerType(VARNO_EDGE_FALLING, u, c)), kInput},
      {CALL(EnableLIOTrigger(u, c)), kInput, lio::LdiEdge(kLdi), kFalling},
      {CALL(SetLIOTriggerType(VARNO_EDGE_BOTH, u, c)), kInput, lio::LdiEdge(kLdi), kBoth},
      {CALL(DisableLIOTrigger(u, c)), kInput, lio::LdiEdge(kLdi), 0},
      {CALL(SetTimer(0xFFFFFF, c)), kAnyCard, lio::kTimerCount.Next().Whole(), 0xFF},
      {CALL(EnableTimer(c)), kValidCard, lio::kTimer, 1},
      {CALL(DisableTimer(c)), kValidCard, lio::kTimer, 0},
      {CALL(EnableTimerTrigger(c)), kValidCard, lio::kTimerInterrupt, 1},
      {CALL(DisableTimerTrigger(c)), kValidCard, lio::kTimerInterrupt, 0},
      {CALL(SetWatchDogTimer(0xABCD, c)), kValidCard, lio::kWatchdogTimer.Whole(), 0xABCD},
      {CALL(SetWatchDogResetPeriod(0x123456, c)), kValidCard, lio::kWatchdogReset.Next().Whole(), 0x12},
      {CALL(EnableWatchDogTimer(c)), kValidCard, lio::kWatchdog, 1},
      {CALL(RefreshWatchDogTimer(c)), kValidCard},
      {CALL(DisableWatchDogTimer(c)), kOpenCard, lio::kWatchdog, 0},

      {CALL(SetDACClockDivider(17, c)), kAnyCard, dac::kClockDivider, 17},
      {CALL(SetDACUpdateRate(0.078, c)), kAnyCard, dac::kClockDivider, 255},
      {CALL(SetDACUpdateRate(1e300, c)), kAnyCard, dac::kClockDivider, 0},
      {CALL(SetDACOutput(10, u, c)), kValidChannel, dac::Output(kChannel).Whole(), 0x7FFF},
      {CALL(SetDACTriggerOutput(-10, u, c)), kValidChannel, dac::TriggerOutput(kChannel).Whole(), 0x8001},
      {CALL(SetDACTriggerSource(0x80010000, u, c)), kValidChannel, dac::TriggerSource(kChannel).Next().Whole(), 0x8001},
      {CALL(EnableDACTriggerMode(u, c)), kValidChannel, dac::TriggerMode(kChannel), 1},
      {CALL(DisableDACTriggerMode(u, c)), kValidChannel, dac::TriggerMode(kChannel), 0},
      {CALL(StopDACConv(c)), kValidCard, dac::kStart, 0},
      {CALL(StartDACConv(c)), kValidCard, dac::kStart, 1},

      {CALL(SetADCClockDivider(255, c)), kAnyCard, adc::kClockDivider, 255},
      {CALL(SetADCUpdateRate(0.1, c)), kAnyCard, adc::kClockDivider, 99},
      {CALL(SetADCCompValue(5, u, c)), kValidChannel, adc::CompareValue(kChannel), ByBus<uint16_t>(2047, 1023)},
      {CALL(GetADCCompValue(&gVolts, u, c)), kValidChannel},
      {CALL(SetADCCompType(VARNO_EDGE_RISING, u, c)), kValidChannel},
      {CALL(EnableADCCompTrigger(u, c)), kValidChannel, adc::CompareEdge(kChannel), kRising},
      {CALL(SetADCCompType(VARNO_EDGE_BOTH, u, c)), kValidChannel, adc::CompareEdge(kChannel), kBoth},
      {CALL(DisableADCCompTrigger(u, c)), kValidChannel, adc::CompareEdge(kChannel), 0},
      {CALL(SetADCCompMask(3, c)), kValidCard, adc::kCompareMask, 3},
      {CALL(SetADCConvType(VARNO_ADC_UNIPOLAR, u, c)), kValidChannel, adc::Unipolar(kChannel), 1},
      {CALL(GetADCConvType(&gWord, u, c)), kAnyChannel},
      {CALL(SetADCConvMode(KOR_ADC_CONTINUOUS, c)), kValidCard, adc::kMode, 1},
      {CALL(SetADCSingleChannel(u, c)), ByBus(kAnyChannel, kValidChannel), adc::kSingleChannel, kChannel},
      {CALL(SetADCTagChannel(u, c)), kValidChannel, adc::kTagChannel, kChannel},
      {CALL(EnableADCTagTrigger(c)), kValidCard, adc::kTagInterrupt, 1},
      {CALL(DisableADCTagTrigger(c)), kValidCard, adc::kTagInterrupt, 0},
      {CALL(EnableADCConvTrigger(c)), kValidCard, adc::kConversionInterrupt, 1},
      {CALL(DisableADCConvTrigger(c)), kValidCard, adc::kConversionInterrupt, 0},
      {CALL(EnableADCConvChannel(u, c)), kValidChannel, adc::Enable(kChannel), 1},
      {CALL(DisableADCConvChannel(u, c)), kValidChannel, adc::Enable(kChannel), 0},
      {CALL(StartADCConv(c)), kValidCard, adc::kStart, 1},
      {CALL(StopADCConv(c)), kValidCard, adc::kStart, 0},
      {CALL(GetADCInput(&gVolts, u, c)), kAnyChannel},
      {CALL(GetADCWorkStatus(&gWord, c)), kValidCard},

      {CALL(SetRIOClockDivider(255, u, c)), kSet, rio::ClockDivider(kRioSet), 255},
      {CALL(SetRIOUpdateRate(0.1, u, c)), kSet, rio::ClockDivider(kRioSet), 199},
      {CALL(EnableRIOSetControl(u, c)), kSet, rio::SetControl(kRioSet), 1},
      {CALL(DisableRIOSetControl(u, c)), kSet, rio::SetControl(kRioSet), 0},
      {CALL(EnableRIOSlaveControl(u, c)), kSet, rio::SlaveControl(kRioSet, 0), 1},
      {CALL(DisableRIOSlaveControl(u, c)), kSet, rio::SlaveControl(kRioSet, 0), 0},
      {CALL(SetRIOOutputValue(0xBEEF, u, kPort, c)), kSet, rio::Data(kRioSet, 0, kPort).Whole(), 0xBEEF},
      {CALL(SetRIOTransError(7, u, c)), kSet, rio::ErrorCount(kRioSet), 7},
      {CALL(SetRIOTransError(16, u, c)), kSet, rio::ErrorCount(kRioSet), 15},
      {CALL(SetRIOTriggerType(VARNO_EDGE_FALLING, u, kPort, c)), kSet},
      {CALL(EnableRIOInputTrigger(u, kPort, c)), kSet, rio::InputEdge(kRioSet, 0, kPort), kFalling},
      {CALL(DisableRIOInputTrigger(u, kPort, c)), kSet, rio::InputEdge(kRioSet, 0, kPort), 0},
      {CALL(EnableRIOTransTrigger(u, c)), kSet, rio::TransferInterrupt(kRioSet), 1},
      {CALL(DisableRIOTransTrigger(u, c)), kSet, rio::TransferInterrupt(kRioSet), 0},
      {CALL(GetRIOTransStatus(&gWord, u, c)), kSet},
      {CALL(GetRIOMasterStatus(&gWord, u, c)), kSet},
      {CALL(GetRIOSlaveStatus(&gWord, u, c)), kSet},
      {CALL(GetRIOInputValue(&gWord, u, kPort, c)), kSet},
      {CALL(GetRIOOutputValue(&gWord, u, kPort, c)), kSet},
  };
}
