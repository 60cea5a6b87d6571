// Exports: reading and defining positions, and the two checks of the encoders against them.
#include "motion/cycle/positions.h"

#include "motion/api/guards.h"
#include "motion/output/feedback.h"

using namespace motion;

namespace {

constexpr uint8_t kInPosition = 255;

// Writes `convert(slot, pulses)` for the mapped slots, or nothing when the card does not answer.
template <class T, class Convert>
int ReportOutputPulses(uint16_t group, const PerSlot<T*>& out, Convert convert) {
  return WithGroup(group, [&](Group g) {
    PerSlot<int32_t> pulses{};
    for (const Slot* slot : g.hw.Driven()) {
      const std::optional<int32_t> count = GetCardOutputPulse(g.hw, *slot);
      if (!count) return KOR_ERR_FAILED;
      pulses[slot->number] = *count;
    }
    for (const Slot& slot : g.hw.slots) {
      if (out[slot.number] && slot.IsMapped()) *out[slot.number] = convert(slot, pulses[slot.number]);
    }
    return KOR_OK;
  });
}

auto ResultOfAccess(const Group& g) { return HasFailedAccess(g.hw) ? KOR_ERR_FAILED : KOR_OK; }

// A distance as a number of pulses, and back.
int32_t ToLimit(const Slot& slot, double units) { return Saturate(std::abs(AxisUnitsToPulses(slot, units))); }
double FromLimit(const Slot& slot, int32_t pulses) { return std::abs(PulsesToAxisUnits(slot, pulses)); }

}  // namespace

int MOVER_CALL KOR_GetCurRefPos(double* x, double* y, double* z, double* u, double* v, double* w, uint16_t group) {
  return ReportSlots<double>(group, Slots::kMapped, {x, y, z, u, v, w},
                             [](Group, const Slot& slot) { return PulsesToAxisUnits(slot, slot.output->position); });
}

int MOVER_CALL KOR_GetCurPos(double* x, double* y, double* z, double* u, double* v, double* w, uint16_t group) {
  return ReportOutputPulses<double>(group, {x, y, z, u, v, w}, PulsesToAxisUnits);
}

int MOVER_CALL KOR_GetPulsePos(int32_t* x, int32_t* y, int32_t* z, int32_t* u, int32_t* v, int32_t* w, uint16_t group) {
  return ReportOutputPulses<int32_t>(group, {x, y, z, u, v, w}, [](const Slot&, int32_t pulses) { return pulses; });
}

int MOVER_CALL KOR_DefineOrigin(uint16_t axis, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    if (HasGroupError(g.hw)) return KOR_ERR_FAILED;
    if (!g.hw.IsSlotMapped(axis)) return KOR_ERR_NO_GROUP;
    if (!IsGroupStopped(g.hw)) return KOR_ERR_NOT_STOPPED;
    DefineOrigin(g.hw, g.hw.slots[axis]);
    return ResultOfAccess(g);
  });
}

int MOVER_CALL KOR_DefinePos(uint16_t axis, double position, uint16_t group) {
  return WithSlot(group, axis, [&](Group g, Slot& slot) {
    if (GetMotionStatus(g.hw) != KOR_STATUS_STOPPED) return KOR_ERR_NOT_STOPPED;
    return DefinePosition(g.hw, slot, position) ? ResultOfAccess(g) : KOR_ERR_ARGUMENT;
  });
}

int MOVER_CALL KOR_DefinePosHere(uint16_t group, uint32_t mask) {
  return WithGroup(group, [&](Group g) {
    if (GetMotionStatus(g.hw) != KOR_STATUS_STOPPED) return KOR_ERR_NOT_STOPPED;
    for (Slot* slot : g.hw.Driven()) {
      if (HasSlot(mask, slot->number)) AlignSlotToEncoder(g.hw, *slot);
    }
    return ResultOfAccess(g);
  });
}

int MOVER_CALL KOR_SetInPosMode(uint16_t mode, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    if (mode > KOR_INPOS_SETTLED_NO_ERROR) return KOR_ERR_ARGUMENT;
    g.hw.inPos.mode = mode;
    return KOR_OK;
  });
}

int MOVER_CALL KOR_SetInPosMaxCheckTime(uint16_t ms, uint16_t group) {
  return ChangeGroup(group, [&](Group g) { g.hw.inPos.maxCheckTime = ms; });
}
int MOVER_CALL KOR_SetInPosCheckTime(uint16_t ms, uint16_t group) { return KOR_SetInPosMaxCheckTime(ms, group); }
int MOVER_CALL KOR_GetInPosStableTime(uint16_t group) {
  return WithGroup(group, [](Group g) { return g.hw.inPos.maxCheckTime; });
}
int MOVER_CALL KOR_SetInPosSettleTime(uint16_t ms, uint16_t group) {
  return ChangeGroup(group, [&](Group g) { g.hw.inPos.settleTime = ms; });
}

int MOVER_CALL KOR_SetInPosTolerance(uint16_t x, uint16_t y, uint16_t z, uint16_t u, uint16_t v, uint16_t w,
                                     uint16_t group) {
  return ChangeGroup(group, [pulses = PerSlot<uint16_t>{x, y, z, u, v, w}](Group g) {
    for (Slot& slot : g.hw.slots) slot.inPosTolerance = pulses[slot.number];
  });
}

int MOVER_CALL KOR_GetInPosTolerance(uint16_t* x, uint16_t* y, uint16_t* z, uint16_t* u, uint16_t* v, uint16_t* w,
                                     uint16_t group) {
  return ReportSlots<uint16_t>(group, Slots::kMapped, {x, y, z, u, v, w}, [](Group, const Slot& slot) {
    return std::min<int32_t>(slot.inPosTolerance, UINT16_MAX);
  });
}

int MOVER_CALL KOR_SetInPosToleranceEx(double x, double y, double z, double u, double v, double w, uint16_t group) {
  return WithGroup(group, [units = Coordinates{x, y, z, u, v, w}](Group g) {
    const auto isBad = [&](const Slot& slot) { return slot.IsMapped() && !std::isfinite(units[slot.number]); };
    if (std::ranges::any_of(g.hw.slots, isBad)) return KOR_ERR_ARGUMENT;
    for (Slot* slot : g.hw.Driven()) slot->inPosTolerance = ToLimit(*slot, units[slot->number]);
    return KOR_OK;
  });
}

int MOVER_CALL KOR_GetInPosToleranceEx(double* x, double* y, double* z, double* u, double* v, double* w,
                                       uint16_t group) {
  return ReportSlots<double>(group, Slots::kMapped, {x, y, z, u, v, w},
                             [](Group, const Slot& slot) { return FromLimit(slot, slot.inPosTolerance); });
}

int MOVER_CALL KOR_GetInPosStatus(uint8_t* x, uint8_t* y, uint8_t* z, uint8_t* u, uint8_t* v, uint8_t* w,
                                  uint16_t group) {
  return ReportSlots<uint8_t>(group, Slots::kAll, {x, y, z, u, v, w},
                              [](Group, const Slot& slot) { return slot.inPosition ? kInPosition : 0; });
}

int MOVER_CALL KOR_EnableTrackError(uint16_t group, uint32_t mask) {
  return ChangeGroup(group, [&](Group g) { g.hw.trackErrorMask = mask & kAllSlots; });
}
int MOVER_CALL KOR_DisableTrackError(uint16_t group) { return KOR_EnableTrackError(group, 0); }

int MOVER_CALL KOR_SetTrackErrorLimit(double limit, uint8_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group, Slot& slot) {
    if (!std::isfinite(limit)) return KOR_ERR_ARGUMENT;
    slot.trackErrorLimit = ToLimit(slot, limit);
    return KOR_OK;
  });
}

int MOVER_CALL KOR_GetTrackErrorLimit(double* limit, uint8_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group, const Slot& slot) {
    if (!limit) return KOR_ERR_NO_GROUP;
    *limit = FromLimit(slot, slot.trackErrorLimit);
    return KOR_OK;
  });
}
