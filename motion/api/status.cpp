// Exports: what a group is doing, its errors, its queue and its speeds.
#include "motion/api/guards.h"
#include "motion/cycle/mailbox.h"
#include "motion/cycle/supervisor.h"

using namespace motion;

namespace {

// A run of internal codes, and the public code of its first. The kernel's codes lie above the hardware's.
struct FaultRange {
  int first, count, fault;
};

constexpr FaultRange kFaults[] = {
    {kSoftLimit, kSlots, KOR_FAULT_SOFT_LIMIT},
    {kGeometryFailed, kSyncPtPFailed - kGeometryFailed + 1, KOR_FAULT_GEOMETRY},
    {kEmergencyStop, 1, KOR_FAULT_EMERGENCY_STOP},
    {kOverPulseSpeed, 1, KOR_FAULT_PULSE_SPEED},
    {kOverPulseAcc, 1, KOR_FAULT_PULSE_ACC},
    {kLimitSwitch, kSlots, KOR_FAULT_LIMIT_SWITCH},
    {kInPositionTimeout, kSlots, KOR_FAULT_IN_POSITION},
    {kTrackError, kSlots, KOR_FAULT_TRACK_ERROR},
};

int FaultOf(const Group& g) {
  const int code = g.kernel.error != kNoKernelError ? static_cast<int>(g.kernel.error) : g.hw.error;
  for (const auto& [first, count, fault] : kFaults) {
    if (code >= first && code < first + count) return fault + code - first;
  }
  return 0;
}

}  // namespace

int MOVER_CALL KOR_GetMotionStatus(uint16_t group) {
  return WithGroup(group, [](Group g) { return GetMotionStatus(g.hw); });
}

int MOVER_CALL KOR_GetMotionStatusEx(int32_t* detail, uint16_t group) {
  return WithGroup(group, [&](Group g) -> int {
    if (!detail) return KOR_ERR_ARGUMENT;
    const int status = GetRestStatus(g.hw);
    *detail = status == KOR_STATUS_STOPPED ? KOR_DETAIL_STOPPED
              : status == KOR_STATUS_HELD  ? KOR_DETAIL_HELD
                                           : KOR_DETAIL_MOVING;
    return status;
  });
}

int MOVER_CALL KOR_CheckDelay(uint16_t group) {
  return WithGroup(group, [](Group g) { return GetMotionStatus(g.hw) == KOR_STATUS_DWELL; });
}

int MOVER_CALL KOR_GetErrorCode(uint16_t group) { return WithGroup(group, FaultOf); }

int MOVER_CALL KOR_GetCurCommand(_COMMAND_INFO* info, uint16_t group) {
  return WithGroup(group, [&](Group g) {
    return !info ? KOR_ERR_ARGUMENT : g.kernel.GetCommandInfo(*info) ? KOR_OK : KOR_ERR_FAILED;
  });
}
int MOVER_CALL KOR_GetCurCommandEx(_COMMAND_INFO* info, uint16_t group) { return KOR_GetCurCommand(info, group); }

int MOVER_CALL KOR_GetCommandCount(uint32_t* count, uint16_t group) {
  return Report(group, count, [](Group g) { return g.kernel.queue.Count(); });
}

int MOVER_CALL KOR_GetCmdQueueSize(uint16_t group) {
  const SystemGuard guard;
  const _GROUP_HW_STATE* hw = FindGroupHw(group);
  return hw ? KernelOf(*hw).queue.Capacity() : 0;
}

int MOVER_CALL KOR_SetCmdQueueSize(int32_t size, uint16_t group) {
  return WhenRunning([&] { return size < 1 || group >= kGroups ? KOR_ERR_NO_GROUP : KOR_ERR_FAILED; });
}

double MOVER_CALL KOR_GetCurFeedSpeed(uint16_t group) {
  return WithGroup(group, [](Group g) { return g.kernel.ReadCurFeedSpeed(); });
}

int MOVER_CALL KOR_GetSpeed(double* x, double* y, double* z, double* u, double* v, double* w, uint16_t group) {
  return ReportSlots<double>(group, Slots::kAll, {x, y, z, u, v, w}, [](Group g, const Slot& slot) {
    return slot.IsMapped() ? g.kernel.GetChannelSpeed(slot.number) : 0;
  });
}

int MOVER_CALL KOR_GetEncoderSpeed(double* speed, uint32_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group g, const Slot& slot) -> int {
    if (!speed) return KOR_ERR_ARGUMENT;
    const double perTick = PulsesToAxisUnits(slot, slot.counters->encoderStep);
    return ResultOf(ReadSample(g.hw.card, speed, perTick * kMsPerSecond / GetCyclePeriod(), slot.counters->read));
  });
}

int MOVER_CALL KOR_SetMaxPulseStockNum(int32_t count) {
  const SystemGuard guard;
  const int32_t stored = StoreMaxPulseStock(count);
  // It is also the threshold that the steady modes give back when they end.
  if (std::optional<int32_t>& before = gOutputSettings.stockBeforeSteadyModes) before = stored;
  return stored;
}

int MOVER_CALL KOR_GetMaxPulseStockNum() {
  const SystemGuard guard;
  return IsSystemRunning() ? GetPulseStockThreshold() : gOutputSettings.stockThreshold;
}

int MOVER_CALL KOR_GetCurPulseStockCount(uint16_t* count, uint16_t channel, uint16_t card) {
  return WhenRunning([&]() -> int {
    if (!count || card >= kCards || channel >= kChannels) return KOR_ERR_ARGUMENT;
    if (!IsCardOpen(card)) return KOR_ERR_NOT_RUNNING;
    if (channel >= GetCardChannelCount(card)) return KOR_ERR_ARGUMENT;
    const auto stock = static_cast<uint16_t>(gOutputs[card][channel].stock);
    const auto take = [&](uint16_t* now) {
      const std::optional<int16_t> read = ReadStock(card, channel);
      if (!read || *read < 0) return false;
      *now = static_cast<uint16_t>(*read);
      return true;
    };
    return ResultOf(ReadSampleOrCard(card, count, stock, gCounters[card][channel].read, take));
  });
}
