// The pulse generator: a FIFO of commands for each axis, one of which leaves as a pulse train every DDA period.
#include <algorithm>
#include <cstdlib>

#include "driver/access.h"
#include "driver/bus.h"

using namespace driver;
using namespace driver::reg::dda;

namespace {

constexpr uint16_t kMaxPulseDivider = 256;

// The longest period that each bit-length code accepts, in ms.
constexpr std::array<float, 6> kPeriodLimits = {105, 210, 420, 840, 1680, 3380};
constexpr float kClocksPerMs = 10000;
constexpr int kShortestBitLength = 8;

// Returns the period achieved in ms, or 0.
float SetPeriod(float ms, uint16_t code, uint16_t card) {
  if (ms > 1) ms += bus::kDdaPeriodMargin;
  if (code >= kPeriodLimits.size() || !(ms >= 0 && ms <= kPeriodLimits[code])) return 0;

  const double step = 1 << (kShortestBitLength + code);  // clocks
  const float clocks = ms * kClocksPerMs;
  // Less than one step truncates to divider 0, but no time at all is -1, which wraps to the longest period.
  const auto quotient = static_cast<uint16_t>(static_cast<int>(clocks / step - 1));
  const uint16_t divider = std::min(quotient, kClockDivider.Max());
  const auto period = static_cast<float>((divider + 1) * step / kClocksPerMs);

  const bool done = OnCard(card, [&](Access& access) {
    access.Set(kBitLength, code);
    access.Set(kClockDivider, divider);
    if (access.Ok()) access.card.ddaPeriod = period;
  });
  return done ? period : 0;
}

}  // namespace

// ---- Commands ----

int CHIPWAY_CALL VARNO_DDA_SendPulse(uint16_t axis, int16_t pulses, uint16_t card) {
  if (axis >= kAxes || std::abs(pulses) > Magnitude(axis).Max()) return 0;
  // A pause leaves the direction line where the last command put it.
  if (pulses == 0) return SetShadowField(card, Magnitude(axis), 0);
  return SetShadowField(card, Command(axis).Whole(), SEND_PULSE_DIRECTION(axis).Insert(std::abs(pulses), pulses < 0));
}

int CHIPWAY_CALL VARNO_DDA_GetCurrentCmd(uint16_t axis, int32_t* pulses, uint16_t card) {
  const auto read = [&](Access& access) {
    const uint16_t word = access.Read(Command(axis));
    const int magnitude = Magnitude(axis).Extract(word);
    return SEND_PULSE_DIRECTION(axis).Extract(word) ? -magnitude : magnitude;
  };
  return axis < kAxes && AskCard(card, pulses, read);
}

int CHIPWAY_CALL VARNO_DDA_GetStockCount(uint16_t axis, int16_t* count, uint16_t card) {
  return axis < kAxes && ReadField(card, Stock(axis), count);
}

int CHIPWAY_CALL VARNO_DDA_EraseFIFOCmd(uint16_t axis, uint16_t count, uint16_t card) {
  return axis < kAxes && WriteRegister(card, Erase(axis), count);
}

int CHIPWAY_CALL VARNO_DDA_ShiftOutFIFOCmd(uint16_t card) {
  return OnCard(card, [](Access& access) { access.Read(kShiftOut); });
}

// ---- Interrupts ----

int CHIPWAY_CALL VARNO_DDA_SetMinStockNo(uint16_t count, uint16_t card) {
  return SetShadowField(card, kMinStock, count);
}

int CHIPWAY_CALL VARNO_DDA_EnableStockInt(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, StockInterrupt(axis), 1);
}

int CHIPWAY_CALL VARNO_DDA_DisableStockInt(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, StockInterrupt(axis), 0);
}

int CHIPWAY_CALL VARNO_DDA_EnableCycleInt(uint16_t card) { return SetShadowField(card, kCycleInterrupt, 1); }

int CHIPWAY_CALL VARNO_DDA_DisableCycleInt(uint16_t card) { return SetShadowField(card, kCycleInterrupt, 0); }

// ---- Output lines ----

int CHIPWAY_CALL VARNO_DDA_EnableOutputChannel(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Channel(axis), 1);
}

int CHIPWAY_CALL VARNO_DDA_DisableOutputChannel(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Channel(axis), 0);
}

int CHIPWAY_CALL VARNO_DDA_SetOutputFormat(uint16_t axis, uint16_t format, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Format(axis), format);
}

int CHIPWAY_CALL VARNO_DDA_SetPulseWidth(uint16_t axis, uint16_t width, uint16_t card) {
  return axis < kAxes && width > 0 && SetShadowField(card, PulseWidth(axis), width);
}

int CHIPWAY_CALL VARNO_DDA_EnableOutAInverse(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, InverseA(axis), 1);
}

int CHIPWAY_CALL VARNO_DDA_DisableOutAInverse(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, InverseA(axis), 0);
}

int CHIPWAY_CALL VARNO_DDA_EnableOutBInverse(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, InverseB(axis), 1);
}

int CHIPWAY_CALL VARNO_DDA_DisableOutBInverse(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, InverseB(axis), 0);
}

int CHIPWAY_CALL VARNO_DDA_EnableOutABSwap(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Swap(axis), 1);
}

int CHIPWAY_CALL VARNO_DDA_DisableOutABSwap(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Swap(axis), 0);
}

// ---- Pulse counters and dividers ----

int CHIPWAY_CALL VARNO_DDA_GetOutputPulse(uint16_t axis, int32_t* pulses, uint16_t card) {
  return axis < kAxes && ReadCounter(card, PulseCounter(axis), pulses);
}

int CHIPWAY_CALL VARNO_DDA_EnablePulseCounter(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, CounterEnable(axis), 1);
}

int CHIPWAY_CALL VARNO_DDA_DisablePulseCounter(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, CounterEnable(axis), 0);
}

int CHIPWAY_CALL VARNO_DDA_ClearPulseCounter(uint16_t axis, uint16_t card) {
  return axis < kAxes && StrobeBit(card, ClearCounter(axis));
}

int CHIPWAY_CALL VARNO_DDA_SetPulseDivider(uint16_t axis, uint16_t divider, uint16_t card) {
  return axis < kAxes && divider <= kMaxPulseDivider && WriteRegister(card, PulseDivider(axis), divider);
}

int CHIPWAY_CALL VARNO_DDA_ClearPulseDivider(uint16_t axis, uint16_t card) {
  return axis < kAxes && StrobeBit(card, ClearDivider(axis));
}

// ---- The engine and its period ----

int CHIPWAY_CALL VARNO_DDA_StartEngine(uint16_t card) { return SetShadowField(card, kEngine, 1); }

int CHIPWAY_CALL VARNO_DDA_StopEngine(uint16_t card) { return SetShadowField(card, kEngine, 0); }

int CHIPWAY_CALL VARNO_DDA_EnableEmgcStop(uint16_t card) { return SetShadowField(card, kEmergencyStop, 1); }

int CHIPWAY_CALL VARNO_DDA_DisableEmgcStop(uint16_t card) { return SetShadowField(card, kEmergencyStop, 0); }

int CHIPWAY_CALL VARNO_DDA_SetBitLength(uint16_t code, uint16_t card) {
  return code < kPeriodLimits.size() && SetShadowField(card, kBitLength, code);
}

int CHIPWAY_CALL VARNO_DDA_SetClockDivider(uint16_t divider, uint16_t card) {
  return SetShadowField(card, kClockDivider, divider);
}

int CHIPWAY_CALL VARNO_DDA_SetTime(float ms, uint16_t code, uint16_t card) { return SetPeriod(ms, code, card) > 0; }

float CHIPWAY_CALL VARNO_DDA_AuxSetTime(float ms, uint16_t code, uint16_t card) { return SetPeriod(ms, code, card); }

int CHIPWAY_CALL VARNO_DDA_GetTime(float* ms, uint16_t card) {
  return AskCard(card, ms, [](Access& access) { return access.card.ddaPeriod; });
}
