// The position control loop: for each axis an error counter, commanded pulses less encoder counts, and its gain.
#include <cstdlib>

#include "driver/access.h"

using namespace driver;
using namespace driver::reg::pcl;

namespace {

constexpr int kMaxGain = 127;
constexpr int kMaxShift = 7;
constexpr int kNegativeShift = 8;  // the shift is coded as sign and magnitude

}  // namespace

int CHIPWAY_CALL VARNO_PCL_GetErrorCounter(uint16_t axis, int32_t* error, uint16_t card) {
  const auto read = [&](Access& access) { return static_cast<int16_t>(access.Read(Error(axis))); };
  return axis < kAxes && AskCard(card, error, read);
}

int CHIPWAY_CALL VARNO_PCL_ClearErrorCounter(uint16_t axis, uint16_t card) {
  return axis < kAxes && StrobeBit(card, Clear(axis));
}

int CHIPWAY_CALL VARNO_PCL_EnableErrorCounter(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Counter(axis), 1);
}

int CHIPWAY_CALL VARNO_PCL_DisableErrorCounter(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, Counter(axis), 0);
}

int CHIPWAY_CALL VARNO_PCL_SetScaleGain(uint16_t axis, uint16_t gain, int16_t shift, uint16_t card) {
  if (axis >= kAxes || gain < 1 || gain > kMaxGain || std::abs(shift) > kMaxShift) return 0;
  const uint16_t code = shift < 0 ? kNegativeShift - shift : shift;
  return WriteRegister(card, Scale(axis), Shift(axis).Insert(Gain(axis).Insert(0, gain), code));
}

int CHIPWAY_CALL VARNO_PCL_EnableOverflowInt(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, OverflowInterrupt(axis), 1);
}

int CHIPWAY_CALL VARNO_PCL_DisableOverflowInt(uint16_t axis, uint16_t card) {
  return axis < kAxes && SetShadowField(card, OverflowInterrupt(axis), 0);
}

int CHIPWAY_CALL VARNO_PCL_StartControl(uint16_t card) { return SetShadowField(card, kStart, 1); }

int CHIPWAY_CALL VARNO_PCL_StopControl(uint16_t card) { return SetShadowField(card, kStart, 0); }
