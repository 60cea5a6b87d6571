#include "motion/cycle/positions.h"

#include "motion/cycle/supervisor.h"
#include "motion/kernel/manager.h"
#include "motion/output/feedback.h"
#include "motion/output/positions.h"

namespace motion {
namespace {

// The kernel keeps `preferred`, fraction and all, if that is a position of the same pulse.
void DefineKernelPosition(_GROUP_HW_STATE& hw, const Slot& slot, int64_t pulses, double preferred) {
  const bool samePulse = slot.IsDriven() && AxisUnitsToPulses(slot, preferred) == pulses;
  DefineAxisPosition(KernelOf(hw), slot.number, samePulse ? preferred : PulsesToAxisUnits(slot, pulses));
}

// The counted pulses are taken back, so the group is where its motors are: where it was, unless one really turned.
void RestoreCurPosition(_GROUP_HW_STATE& hw) {
  for (Slot* slot : hw.Driven()) {
    ChannelOutput& output = *slot->output;
    const double saved = slot->beforeDryRun.coordinate;
    slot->counters->outputCount = Wrap(int64_t{slot->counters->outputCount} - std::exchange(slot->dryPulses, 0));
    output.StandAt(AxisUnitsToPulses(*slot, saved), slot->motorSign);
    output.correction = slot->beforeDryRun.correction;
    slot->movingNegative = slot->beforeDryRun.movingNegative;
    DefineKernelPosition(hw, *slot, ReadBackSlotPosition(hw, *slot), saved);
  }
}

void SaveCurPosition(_GROUP_HW_STATE& hw) {
  for (Slot* slot : hw.Driven()) {
    slot->beforeDryRun = {KernelOf(hw).position.axis[slot->number], slot->output->correction, slot->movingNegative};
  }
}

}  // namespace

void ResyncGroupChannels(_GROUP_HW_STATE& hw, uint32_t slotMask) {
  const CMotionGroup& kernel = KernelOf(hw);
  for (Slot& slot : hw.slots) {
    if (!slot.IsMapped() || !HasSlot(slotMask, slot.number)) continue;
    const int64_t pulses = ReadBackSlotPosition(hw, slot);
    // A held command goes on, and an axis that has not moved must not seem to it to have moved by a fraction.
    const bool held = kernel.state == GroupState::kHeld;
    DefineKernelPosition(hw, slot, pulses, held ? kernel.position.axis[slot.number] : PulsesToAxisUnits(slot, pulses));
  }
}

void DefineOrigin(_GROUP_HW_STATE& hw, Slot& slot) {
  DefineSlotOrigin(hw, slot);
  DefineAxisPosition(KernelOf(hw), slot.number, 0);
}

bool DefinePosition(_GROUP_HW_STATE& hw, Slot& slot, double position) {
  const double pulses = position * slot.pulsesPerUnit * slot.motorSign;
  if (!(std::abs(pulses) < kNoLimit)) return false;
  DefineSlotPosition(hw, slot, RoundHalfAway(pulses));
  DefineKernelPosition(hw, slot, RoundHalfAway(pulses), position);
  return true;
}

void AlignSlotToEncoder(_GROUP_HW_STATE& hw, Slot& slot) {
  if (!slot.IsDriven()) return;
  RefreshSlotCountersBetweenTicks(hw, slot);
  DefinePosition(hw, slot, PulsesToAxisUnits(slot, slot.counters->EncoderPosition()));
}

void ServiceDryRun(_GROUP_HW_STATE& hw) {
  if (hw.dryRun == hw.dryRunRequested) return;
  CMotionGroup& kernel = KernelOf(hw);
  const bool idle = kernel.state == GroupState::kIdle && kernel.atRest && kernel.queue.IsEmpty();
  if (!idle || hw.HasPendingOutput() || hw.resyncMask != 0 || IsHomingUnderWay()) return;
  const DryRun ended = std::exchange(hw.dryRun, hw.dryRunRequested);
  if (ended == DryRun::kSilent) RestoreCurPosition(hw);
  if (hw.dryRun == DryRun::kSilent) SaveCurPosition(hw);
  if (hw.dryRun == DryRun::kOff) kernel.dryRunFlag = false;
}

}  // namespace motion
