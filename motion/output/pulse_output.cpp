#include "motion/output/pulse_output.h"

#include "motion/core/system.h"
#include "motion/output/compensation.h"
#include "motion/output/spindle.h"

namespace motion {
namespace {

using Pulses = PerSlot<int32_t>;  // with the axis's sign

// How far the target lies from the planned position, which then moves there.
int32_t AdvancePlan(const Slot& slot, const _TICK_TARGET& target) {
  ChannelOutput& output = *slot.output;
  const double value = target.values[slot.number];
  const bool absolute = target.form == _TICK_TARGET::kPositions;
  const double commanded = absolute ? value * slot.pulsesPerUnit : output.commanded + value;
  const int32_t delta = absolute ? Saturate(WholePulses(commanded) - output.planned * slot.motorSign) : Truncate(value);
  output.commandedStep = commanded - output.commanded;
  output.commanded = commanded;
  output.planned += delta * slot.motorSign;
  return delta;
}

// A slot that stands gets no correction of its own, so that no command moves an axis that it does not move: one that a
// new table, or a defined position, would ask for waits for the axis's next move.
int32_t Compensate(const _GROUP_HW_STATE& hw, Slot& slot, int32_t pulses) {
  if (pulses != 0) slot.movingNegative = pulses < 0;
  if (!slot.output->compensation || (pulses == 0 && !slot.correctionDue)) [[likely]] {
    return pulses;
  }
  return Saturate(int64_t{pulses} + CompensatePitch(hw, slot, pulses, slot.output->position * slot.motorSign + pulses));
}

OutputFault CheckPulses(const _GROUP_HW_STATE& hw, const Pulses& pulses) {
  const uint32_t mostInCommand = IsSimulation() ? kMostPulseLimit : INT16_MAX;
  for (const Slot* slot : hw.Driven()) {
    const ChannelOutput& output = *slot->output;
    const int64_t count = pulses[slot->number];
    if (std::abs(count) > std::min(output.maxPulseSpeed, mostInCommand)) return kOverPulseSpeed;
    if (std::abs(count - output.lastSent) > output.maxPulseAcc) return kOverPulseAcc;
  }
  if (!gOutputSettings.limitSwitchCheck) return {};
  for (const Slot* slot : hw.Driven()) {
    if (const OutputFault fault = CheckLimitSwitches(hw, *slot, pulses[slot->number])) return fault;
  }
  return {};
}

bool HasMirror(const _GROUP_HW_STATE& hw, const Slot& slot) {
  return slot.mirror != kUnused && IsCardChannelValid(hw.card, slot.mirror);
}

// A spindle that is driven by voltage turns in a dry run too. `correction` is the part of `pulses` that compensates.
bool SendToCard(const _GROUP_HW_STATE& hw, Slot& slot, int32_t pulses, int32_t correction) {
  const bool directSpindle = IsDirectSpindle(hw.card, slot.channel);
  if (hw.dryRun == DryRun::kSilent && !directSpindle) {
    ++slot.output->stock;
    return true;
  }
  const float volts = directSpindle ? GetSpindleCommandVoltage(slot.output->commandedStep) : 0;
  return SendChannelPulses(hw.card, slot.channel, pulses, {correction, volts}) &&
         (!HasMirror(hw, slot) || SendChannelPulses(hw.card, slot.mirror, pulses));
}

// `sent` is `pulses` with compensation. False when the card did not take them all.
bool SendGroupPulses(_GROUP_HW_STATE& hw, const Pulses& pulses, const Pulses& sent) {
  const bool simulation = IsSimulation();
  const bool dry = hw.dryRun == DryRun::kSilent;
  hw.stockState = _GROUP_HW_STATE::kStockLinger;
  hw.lastOutputTick = GetCycleTicks();
  for (Slot* slot : hw.Driven()) {
    ChannelOutput& output = *slot->output;
    const int32_t count = sent[slot->number];
    const int64_t motorCount = count * slot->motorSign;
    if (simulation) {
      ++output.stock;
    } else if (!SendToCard(hw, *slot, count, count - pulses[slot->number])) {
      return false;
    }
    if (simulation || dry) slot->counters->outputCount = Wrap(slot->counters->outputCount + motorCount);
    if (dry) slot->dryPulses = Wrap(slot->dryPulses + motorCount);
    output.lastSent = count;
    output.commandedTravel += output.commandedStep;
    output.position += pulses[slot->number] * slot->motorSign;
  }
  return true;
}

}  // namespace

OutputFault OutputGroupPulses(_GROUP_HW_STATE& hw, int32_t stockThreshold, bool lastOfTick) {
  static constexpr _TICK_TARGET kStandStill = {_TICK_TARGET::kPulses, {}};
  if (hw.error != kNoHardwareError) {
    FlushGroupOutput(hw, 0);
    return {};
  }
  // The card's FIFO does not pace a silent dry run, whose two steps a tick would otherwise both send.
  if (hw.dryRun == DryRun::kSilent) stockThreshold = kCountedStockThreshold;
  if (hw.drivenCount > 0 && hw.drivenSlots[0]->output->stock >= stockThreshold) return {};
  // Smoothing drains only in a tick that has brought no target: a path that follows a spindle has one in either step.
  const bool queued = hw.HasTickTargets();
  if (!queued && (!lastOfTick || hw.lastOutputTick == GetCycleTicks())) return {};

  const _TICK_TARGET& target = queued ? hw.tickTargets.Oldest() : kStandStill;
  Pulses pulses{}, sent{};
  for (const Slot* slot : hw.Driven()) pulses[slot->number] = AdvancePlan(*slot, target);
  if (hw.smoother.IsOn()) hw.smoother.AverageGroupPulses(pulses);
  for (Slot* slot : hw.Driven()) sent[slot->number] = Compensate(hw, *slot, pulses[slot->number]);

  if (const OutputFault fault = CheckPulses(hw, sent)) return fault;
  if (!SendGroupPulses(hw, pulses, sent)) return kOverPulseSpeed;
  if (queued) hw.tickTargets.DropOldest();
  return {};
}

OutputFault CheckLimitSwitches(const _GROUP_HW_STATE& hw, const Slot& slot, int64_t pulses) {
  if (!gOutputSettings.limitSwitchCheck || pulses == 0) return {};
  const uint32_t mode = *gOutputSettings.limitSwitchCheck;
  const ChannelSwitches& switches = gCardInputs[hw.card].switches[slot.channel];
  const bool aheadOnly = mode == KOR_LIMIT_AHEAD || mode == KOR_LIMIT_AHEAD_ERROR;
  const bool ahead = pulses > 0 ? switches.plusLimit : switches.minusLimit;
  if (aheadOnly ? !ahead : !switches.plusLimit && !switches.minusLimit) return {};
  slot.output->latched = switches;
  return mode >= KOR_LIMIT_ANY_ERROR ? ForSlot(kLimitSwitch, slot.number) : kNoHardwareError;
}

void FlushGroupOutput(_GROUP_HW_STATE& hw, uint32_t slotMask) {
  for (const Slot* slot : hw.Driven()) {
    if (!HasSlot(slotMask, slot->number)) continue;
    EraseChannelStock(hw.card, slot->channel);
    if (HasMirror(hw, *slot)) EraseChannelStock(hw.card, slot->mirror);
  }
  hw.tickTargets.Clear();
  hw.smoother.Discard();
  for (Slot& slot : hw.slots) slot.correctionDue = false;
}

void JogMirrorChannels(_GROUP_HW_STATE& hw, int32_t pulses) {
  if (hw.dryRun == DryRun::kSilent) return;
  for (const Slot& slot : hw.slots) {
    // The empty command lets the group's stock show that something is on its way.
    if (slot.IsDriven()) SendChannelPulses(hw.card, slot.channel, 0);
    if (HasMirror(hw, slot) && !IsSimulation())
      NoteAccess(hw.card, slot.mirror, SendChannelPulses(hw.card, slot.mirror, pulses));
  }
  hw.stockState = _GROUP_HW_STATE::kStockLinger;
}

}  // namespace motion
