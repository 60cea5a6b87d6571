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
  const bool absolute = target.form == _TICK_TARGET::kPositions;
  const double value = target.form == _TICK_TARGET::kMirrorPulses ? 0 : target.values[slot.number];
  const double commanded = absolute ? value * slot.pulsesPerUnit : output.commanded + value;
  const int32_t delta = absolute ? Saturate(WholePulses(commanded) - output.planned * slot.motorSign) : Truncate(value);
  output.commandedStep = commanded - output.commanded;
  output.commanded = commanded;
  output.planned += delta * slot.motorSign;
  return delta;
}

// What each motor can take in the period that is going out: its channel's and its mirror's room, in whole pulses.
struct Rooms {
  Pulses own{}, mirror{};
};

double TopPulses(const _GROUP_HW_STATE& hw, int32_t channel) {
  return GetAxisMacParam(hw.card, channel).PulsesPerPeriod(GetCyclePeriod());
}

bool HasMirror(const _GROUP_HW_STATE& hw, const Slot& slot) {
  return slot.mirror != kUnused && IsCardChannelValid(hw.card, slot.mirror);
}

Rooms OpenPeriod(_GROUP_HW_STATE& hw) {
  Rooms rooms;
  for (Slot* slot : hw.Driven()) {
    rooms.own[slot->number] = slot->room.Open(TopPulses(hw, slot->channel));
    if (HasMirror(hw, *slot)) rooms.mirror[slot->number] = slot->mirrorRoom.Open(TopPulses(hw, slot->mirror));
  }
  return rooms;
}

// What went out takes from the rooms; a mirror gets the same pulses, and its own jog.
void SpendPeriod(_GROUP_HW_STATE& hw, const Pulses& sent, const Pulses& toMirrors) {
  for (Slot* slot : hw.Driven()) {
    slot->room.Spend(sent[slot->number], TopPulses(hw, slot->channel));
    if (HasMirror(hw, *slot)) {
      slot->mirrorRoom.Spend(sent[slot->number] + toMirrors[slot->number], TopPulses(hw, slot->mirror));
    }
  }
}

// A slot that stands gets no correction of its own, so that no command moves an axis that it does not move: one that a
// new table, or a defined position, would ask for waits for the axis's next move.
int32_t Compensate(Slot& slot, int32_t pulses, int32_t room) {
  if (pulses != 0) slot.movingNegative = pulses < 0;
  if (!slot.output->compensation || (pulses == 0 && !slot.correctionDue)) [[likely]] {
    return pulses;
  }
  return Saturate(int64_t{pulses} +
                  CompensatePitch(slot, pulses, room, slot.output->position * slot.motorSign + pulses));
}

// Whole pulses go out no faster than each motor turns at its top speed: a period takes what the motor has room for,
// and the rest stays at the head of the queue. So the group reads moving until every pulse is out, and nothing queued
// behind them starts before.
_TICK_TARGET PeriodOf(const _GROUP_HW_STATE& hw, const _TICK_TARGET& target, const Rooms& rooms) {
  if (target.form == _TICK_TARGET::kPositions) return target;
  _TICK_TARGET period = {target.form, {}};
  const Pulses& room = target.form == _TICK_TARGET::kMirrorPulses ? rooms.mirror : rooms.own;
  for (const Slot* slot : hw.Driven()) {
    const double most = room[slot->number];
    period.values[slot->number] = std::clamp(target.values[slot->number], -most, most);
  }
  return period;
}

// The oldest target has gone out by `period`, and is dropped once nothing of it is left.
void TakeOutput(_GROUP_HW_STATE& hw, const _TICK_TARGET& period) {
  _TICK_TARGET& oldest = hw.tickTargets.Oldest();
  bool left = false;
  if (oldest.form != _TICK_TARGET::kPositions) {
    for (const Slot* slot : hw.Driven()) left |= (oldest.values[slot->number] -= period.values[slot->number]) != 0;
  }
  if (!left) hw.tickTargets.DropOldest();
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

// A spindle that is driven by voltage turns in a dry run too. `correction` is the part of `pulses` that compensates,
// and the mirror gets `toMirror` on top of them.
bool SendToCard(const _GROUP_HW_STATE& hw, Slot& slot, int32_t pulses, int32_t correction, int32_t toMirror) {
  const bool directSpindle = IsDirectSpindle(hw.card, slot.channel);
  if (hw.dryRun == DryRun::kSilent && !directSpindle) {
    ++slot.output->stock;
    return true;
  }
  const float volts = directSpindle ? GetSpindleCommandVoltage(slot.output->commandedStep) : 0;
  return SendChannelPulses(hw.card, slot.channel, pulses, {correction, volts}) &&
         (!HasMirror(hw, slot) || SendChannelPulses(hw.card, slot.mirror, pulses + toMirror));
}

// `sent` is `pulses` with compensation, and the mirrors get `toMirrors` on top. False when the card did not take them
// all.
bool SendGroupPulses(_GROUP_HW_STATE& hw, const Pulses& pulses, const Pulses& sent, const Pulses& toMirrors) {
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
    } else if (!SendToCard(hw, *slot, count, count - pulses[slot->number], toMirrors[slot->number])) {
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

  const Rooms rooms = OpenPeriod(hw);
  const _TICK_TARGET target = queued ? PeriodOf(hw, hw.tickTargets.Oldest(), rooms) : kStandStill;
  Pulses pulses{}, sent{}, toMirrors{};
  for (const Slot* slot : hw.Driven()) pulses[slot->number] = AdvancePlan(*slot, target);
  if (hw.smoother.IsOn()) hw.smoother.AverageGroupPulses(pulses);
  for (Slot* slot : hw.Driven()) sent[slot->number] = Compensate(*slot, pulses[slot->number], rooms.own[slot->number]);
  if (target.form == _TICK_TARGET::kMirrorPulses) {
    for (const Slot* slot : hw.Driven()) toMirrors[slot->number] = Truncate(target.values[slot->number]);
  }

  if (const OutputFault fault = CheckPulses(hw, sent)) return fault;
  if (!SendGroupPulses(hw, pulses, sent, toMirrors)) return kOverPulseSpeed;
  SpendPeriod(hw, sent, toMirrors);
  if (queued) TakeOutput(hw, target);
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
  // The primaries get an empty command in each period, so that the group's stock shows that something is on its way.
  _TICK_TARGET target = {_TICK_TARGET::kMirrorPulses, {}};
  for (const Slot* slot : hw.Driven()) {
    if (HasMirror(hw, *slot)) target.values[slot->number] = pulses;
  }
  hw.PushTickTarget(target);
}

}  // namespace motion
