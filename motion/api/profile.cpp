// Exports: the settings of a group that go into each command queued afterwards.
#include "motion/api/guards.h"

using namespace motion;

namespace {

// Days at any period, and yet far from where the planners' sums of ticks would overflow.
constexpr int32_t kMostRampTicks = 500'000'000;
constexpr int kTheUnit = 1;

using Curve = uint8_t _GROUP_PROFILE::*;
using RampField = Ramp _GROUP_PROFILE::*;

template <class T>
auto GetSetting(T _GROUP_PROFILE::*field, uint16_t group) {
  return WithGroup(group, [&](Group g) { return g.profile.*field; });
}

int SetCurve(Curve curve, char type, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    if (type != 'S' && type != 's' && type != 'T' && type != 't') return KOR_ERR_ARGUMENT;
    g.profile.*curve = type == 'S' || type == 's' ? CURVE_S : CURVE_T;
    return KOR_OK;
  });
}

int GetCurves(Curve curve, const PerSlot<uint8_t*>& out, uint16_t group) {
  return ReportSlots(group, Slots::kAll, out, [&](Group g, const Slot&) { return g.profile.*curve; });
}

int SetRamp(RampField ramp, double ms, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    const int32_t ticks = TicksFor(ms, GetCyclePeriod());
    if (!(ms >= 0) || ticks > kMostRampTicks) return KOR_ERR_ARGUMENT;
    g.profile.*ramp = {ticks * GetCyclePeriod(), ticks};
    return KOR_OK;
  });
}

double GetRamp(RampField ramp, uint16_t group) {
  return WithGroup(group, [&](Group g) { return (g.profile.*ramp).time; });
}

int SetLongestRamp(RampField ramp, const Coordinates& times, uint16_t group) {
  return SetRamp(ramp, AllFinite(times.data(), kSlots) ? std::ranges::max(times) : NAN, group);
}

int GetRamps(RampField ramp, const PerSlot<double*>& out, uint16_t group) {
  const double time = GetRamp(ramp, group);
  for (double* each : out) {
    if (each) *each = time;
  }
  return KOR_OK;
}

int SetCoordinateMode(bool absolute, uint16_t group) {
  return ChangeGroup(group, [&](Group g) { g.profile.absolute = absolute; });
}

int SetReplace(bool on, uint16_t group) {
  const int result = ChangeGroup(group, [&](Group g) { g.profile.replace = on; });
  return result == KOR_OK ? 1 : result;
}

}  // namespace

int MOVER_CALL KOR_SetAccType(char type, uint16_t group) { return SetCurve(&_GROUP_PROFILE::accCurve, type, group); }
int MOVER_CALL KOR_SetDecType(char type, uint16_t group) { return SetCurve(&_GROUP_PROFILE::decCurve, type, group); }
int MOVER_CALL KOR_GetAccType(uint16_t group) { return GetSetting(&_GROUP_PROFILE::accCurve, group); }
int MOVER_CALL KOR_GetDecType(uint16_t group) { return GetSetting(&_GROUP_PROFILE::decCurve, group); }
int MOVER_CALL KOR_SetPtPAccType(char x, char, char, char, char, char, uint16_t group) {
  return KOR_SetAccType(x, group);
}
int MOVER_CALL KOR_SetPtPDecType(char x, char, char, char, char, char, uint16_t group) {
  return KOR_SetDecType(x, group);
}
int MOVER_CALL KOR_GetPtPAccType(uint8_t* x, uint8_t* y, uint8_t* z, uint8_t* u, uint8_t* v, uint8_t* w,
                                 uint16_t group) {
  return GetCurves(&_GROUP_PROFILE::accCurve, {x, y, z, u, v, w}, group);
}
int MOVER_CALL KOR_GetPtPDecType(uint8_t* x, uint8_t* y, uint8_t* z, uint8_t* u, uint8_t* v, uint8_t* w,
                                 uint16_t group) {
  return GetCurves(&_GROUP_PROFILE::decCurve, {x, y, z, u, v, w}, group);
}

int MOVER_CALL KOR_SetAccTime(double ms, uint16_t group) { return SetRamp(&_GROUP_PROFILE::acc, ms, group); }
int MOVER_CALL KOR_SetDecTime(double ms, uint16_t group) { return SetRamp(&_GROUP_PROFILE::dec, ms, group); }
int MOVER_CALL KOR_SetMpgAccTime(double ms, uint16_t group) { return SetRamp(&_GROUP_PROFILE::mpgAcc, ms, group); }
int MOVER_CALL KOR_SetMpgDecTime(double ms, uint16_t group) { return SetRamp(&_GROUP_PROFILE::mpgDec, ms, group); }
double MOVER_CALL KOR_GetAccTime(uint16_t group) { return GetRamp(&_GROUP_PROFILE::acc, group); }
double MOVER_CALL KOR_GetDecTime(uint16_t group) { return GetRamp(&_GROUP_PROFILE::dec, group); }
double MOVER_CALL KOR_GetMpgAccTime(uint16_t group) { return GetRamp(&_GROUP_PROFILE::mpgAcc, group); }
double MOVER_CALL KOR_GetMpgDecTime(uint16_t group) { return GetRamp(&_GROUP_PROFILE::mpgDec, group); }
int MOVER_CALL KOR_SetPtPAccTime(double x, double y, double z, double u, double v, double w, uint16_t group) {
  return SetLongestRamp(&_GROUP_PROFILE::acc, {x, y, z, u, v, w}, group);
}
int MOVER_CALL KOR_SetPtPDecTime(double x, double y, double z, double u, double v, double w, uint16_t group) {
  return SetLongestRamp(&_GROUP_PROFILE::dec, {x, y, z, u, v, w}, group);
}
int MOVER_CALL KOR_GetPtPAccTime(double* x, double* y, double* z, double* u, double* v, double* w, uint16_t group) {
  return GetRamps(&_GROUP_PROFILE::acc, {x, y, z, u, v, w}, group);
}
int MOVER_CALL KOR_GetPtPDecTime(double* x, double* y, double* z, double* u, double* v, double* w, uint16_t group) {
  return GetRamps(&_GROUP_PROFILE::dec, {x, y, z, u, v, w}, group);
}

double MOVER_CALL KOR_SetFeedSpeed(double speed, uint16_t group) {
  return WithGroup(group, [&](Group g) { return StoreSpeed(g, g.profile.feedSpeed, speed, speed != 0); });
}
double MOVER_CALL KOR_GetFeedSpeed(uint16_t group) { return GetSetting(&_GROUP_PROFILE::feedSpeed, group); }

double MOVER_CALL KOR_SetInitSpeed(double speed, uint16_t group) {
  return WithGroup(group, [&](Group g) { return StoreSpeed(g, g.profile.initialSpeed, speed, speed >= 0); });
}

double MOVER_CALL KOR_SetPtPSpeed(double percent, uint16_t group) {
  return WithGroup(group,
                   [&](Group g) { return IsPtPPercent(percent) ? g.profile.ptpPercent = percent : +KOR_ERR_ARGUMENT; });
}

double MOVER_CALL KOR_GetPtPSpeed(uint16_t group) {
  const SystemGuard guard;
  const _GROUP_HW_STATE* hw = FindGroupHw(group);
  return hw ? ProfileOf(*hw).ptpPercent : +KOR_ERR_NO_GROUP;
}

int MOVER_CALL KOR_SetSysMaxSpeed(double speed) {
  const SystemGuard guard;
  if (!std::isfinite(speed) || speed <= 0) return KOR_ERR_ARGUMENT;
  gGroupSettings.sysMaxSpeed = speed;
  return KOR_OK;
}

double MOVER_CALL KOR_GetSysMaxSpeed() {
  const SystemGuard guard;
  return gGroupSettings.sysMaxSpeed;
}

int MOVER_CALL KOR_SetAbsolute(uint16_t group) { return SetCoordinateMode(true, group); }
int MOVER_CALL KOR_SetIncrease(uint16_t group) { return SetCoordinateMode(false, group); }
int MOVER_CALL KOR_GetCoordType(uint16_t group) { return GetSetting(&_GROUP_PROFILE::absolute, group); }

int MOVER_CALL KOR_SetUnit(int32_t unit, uint16_t group) {
  return WithGroup(group, [&](Group) { return unit == kTheUnit ? kTheUnit : +KOR_ERR_ARGUMENT; });
}
int MOVER_CALL KOR_GetUnit() { return kTheUnit; }

int MOVER_CALL KOR_FixSpeed(int32_t on, uint16_t group) {
  return ChangeSoundGroup(group, [&](Group g) { g.profile.fixedSpeed = on != 0; });
}

int MOVER_CALL KOR_EnableBlendInstant(uint16_t group) { return SetReplace(true, group); }
int MOVER_CALL KOR_DisableBlendInstant(uint16_t group) { return SetReplace(false, group); }

int MOVER_CALL KOR_SetCommandIndex(uint16_t index, int32_t hold, uint16_t group) {
  return ChangeGroup(group, [&](Group g) {
    g.profile.holdIndex = hold != 0;
    g.profile.nextIndex = index < kCommandIndexes ? index : 0;
  });
}

int MOVER_CALL KOR_ResetCommandIndex(uint16_t group) {
  return ChangeGroup(group, [](Group g) { g.profile.nextIndex = 0; });
}
