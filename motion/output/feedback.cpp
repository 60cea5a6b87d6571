#include "motion/output/feedback.h"

#include <ranges>
#include <utility>

#include "motion/card/bus.h"
#include "motion/core/system.h"
#include "motion/output/compensation.h"
#include "motion/output/spindle.h"

namespace motion {
namespace {

bool UsesCard(const _GROUP_HW_STATE& hw) { return !IsSimulation() && hw.dryRun != DryRun::kSilent; }

// In a dry run the encoders follow the counted pulses, but for those that something real turns.
bool HasRealEncoder(const _GROUP_HW_STATE& hw, const Slot& slot) {
  if (IsSimulation()) return false;
  const auto isItsHandwheel = [&](const _GROUP_HW_STATE* group) {
    return group->handwheel == ChannelAddress{hw.card, slot.channel};
  };
  return UsesCard(hw) || IsDirectSpindle(hw.card, slot.channel) || std::ranges::any_of(ActiveGroups(), isItsHandwheel);
}

struct Counts {
  int32_t output, rawEncoder;
};

Counts LastCounts(const Slot& slot) { return {slot.counters->outputCount, slot.counters->rawEncoder}; }

// False when the card does not answer; a count that could not be read stays as it was.
bool ReadCounters(const _GROUP_HW_STATE& hw, const Slot& slot, Counts& counts) {
  const bool answered = !UsesCard(hw) || VARNO_DDA_GetOutputPulse(slot.channel, &counts.output, hw.card);
  if (HasRealEncoder(hw, slot)) return VARNO_ENC_GetValue(slot.channel, &counts.rawEncoder, hw.card) && answered;
  counts.rawEncoder = counts.output;
  return answered;
}

void TakeEncoderCount(ChannelCounters& counters, int32_t raw) {
  const int32_t count = counters.Scale(raw);
  counters.rawEncoder = raw;
  counters.encoderStep = Wrap(int64_t{count} - counters.encoder);
  counters.encoderTravel += counters.encoderStep;
  counters.encoder = count;
}

void SimulateFeedback(const _GROUP_HW_STATE& hw) {
  for (const Slot* slot : hw.Driven()) {
    slot->output->stock = std::max(slot->output->stock - 1, 0);
    TakeEncoderCount(*slot->counters, slot->counters->outputCount);
  }
}

OutputFault ReadCardFeedback(const _GROUP_HW_STATE& hw, bool watchSwitches) {
  OutputFault fault;
  for (const Slot* slot : hw.Driven()) {
    Counts counts = LastCounts(*slot);
    const bool countersRead = NoteAccess(hw.card, slot->channel, ReadCounters(hw, *slot, counts));
    const bool stockRead = UpdateChannelStock(hw.card, slot->channel);
    if (!stockRead) counts = LastCounts(*slot);
    slot->counters->read = countersRead && stockRead;
    if (IsDirectSpindle(hw.card, slot->channel)) OutputSpindleVoltage();
    if (IsCardChannelValid(hw.card, slot->mirror)) UpdateChannelStock(hw.card, slot->mirror);
    const int64_t before = std::exchange(slot->counters->outputCount, counts.output);
    TakeEncoderCount(*slot->counters, counts.rawEncoder);
    const int64_t moved = Wrap(slot->counters->outputCount - before);
    if (watchSwitches && !fault && slot->output->stock > 0)
      fault = CheckLimitSwitches(hw, *slot, moved * slot->motorSign);
  }
  return fault;
}

void UpdatePulseStock(_GROUP_HW_STATE& hw) {
  const bool stocked = std::ranges::any_of(hw.Driven(), [](const Slot* slot) { return slot->output->stock > 0; });
  hw.stockState = stocked ? _GROUP_HW_STATE::kStockLinger : std::max(hw.stockState - 1, 0);
}

// The next pulses are measured against rest.
void NoteStandstill(const _GROUP_HW_STATE& hw) {
  for (const Slot* slot : hw.Driven()) {
    slot->output->lastSent = 0;
    slot->output->commandedStep = 0;
  }
}

bool CheckTrackError(const Slot& slot) {
  const int64_t output = int64_t{slot.counters->OutputPosition()} * slot.motorSign;
  const int64_t error = Wrap(InvertPitchCompensation(slot, output) * slot.motorSign - slot.counters->EncoderPosition());
  return std::abs(error) > slot.trackErrorLimit;
}

// Only the axes of the mask are judged; the others count as in position.
auto JudgedSlots(const _GROUP_HW_STATE& hw) {
  return hw.Driven() | std::views::filter([&hw](const Slot* slot) { return HasSlot(hw.inPos.mask, slot->number); });
}

void JudgeSlots(_GROUP_HW_STATE& hw) {
  const bool settles = hw.inPos.mode >= KOR_INPOS_SETTLED;
  const uint32_t settleTicks = std::max(settles ? TicksFor(hw.inPos.settleTime, GetCyclePeriod()) : 1, 1);
  for (Slot* slot : JudgedSlots(hw)) {
    const int64_t error = Wrap(int64_t{slot->inPosTarget} - slot->counters->EncoderPosition());
    if (std::abs(error) > slot->inPosTolerance) slot->lastOutOfTolerance = GetCycleTicks();
    slot->inPosition = GetTicksSince(slot->lastOutOfTolerance) >= settleTicks;
  }
}

const Slot* FirstOutOfPosition(const _GROUP_HW_STATE& hw) {
  const auto found = std::ranges::find(hw.Driven(), false, &Slot::inPosition);
  return found != hw.Driven().end() ? *found : nullptr;
}

}  // namespace

OutputFault ReadGroupFeedback(_GROUP_HW_STATE& hw, bool watchSwitches) {
  OutputFault fault;
  if (IsSimulation()) {
    SimulateFeedback(hw);
  } else {
    fault = ReadCardFeedback(hw, watchSwitches && hw.error == kNoHardwareError);
  }
  UpdatePulseStock(hw);
  // An abort or a kernel error ends the output at speed; only a whole tick without any shows that it has ended.
  if (GetTicksSince(hw.lastOutputTick) == 2 && !hw.HasUnsentOutput()) NoteStandstill(hw);

  if (fault || hw.trackErrorMask == 0 || hw.error != kNoHardwareError) return fault;
  for (const Slot* slot : hw.Driven()) {
    if (HasSlot(hw.trackErrorMask, slot->number) && CheckTrackError(*slot)) return ForSlot(kTrackError, slot->number);
  }
  return {};
}

void RefreshSlotCounters(const _GROUP_HW_STATE& hw, const Slot& slot) {
  ChannelCounters& counters = *slot.counters;
  const int32_t lastTickStep = counters.encoderStep;
  Counts counts = LastCounts(slot);
  NoteAccess(hw.card, slot.channel, ReadCounters(hw, slot, counts));
  counters.outputCount = counts.output;
  TakeEncoderCount(counters, counts.rawEncoder);
  counters.encoderStep = lastTickStep;
}

void NoteGroupAccess(const _GROUP_HW_STATE& hw, bool done) {
  if (done || IsSimulation()) return;
  const auto mapped = std::ranges::find_if(hw.slots, &Slot::IsMapped);
  if (mapped != hw.slots.end()) NoteAccess(hw.card, mapped->channel, false);
}

void RefreshSlotCountersBetweenTicks(const _GROUP_HW_STATE& hw, const Slot& slot) {
  if (!kBus.readersUseCache) RefreshSlotCounters(hw, slot);
}

void ReadSpareEncoders(uint16_t card) {
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
    const Slot* slot = FindGroupOfChannel(card, channel).slot;
    if (slot && slot->channel == channel && slot->IsDriven()) continue;
    int32_t raw = 0;
    ChannelCounters& counters = gCounters[card][channel];
    counters.read = VARNO_ENC_GetValue(channel, &raw, card) != 0;
    if (counters.read) TakeEncoderCount(counters, raw);
  }
}

bool HasFailedAccess(const _GROUP_HW_STATE& hw) {
  const auto hasFailed = [&](int32_t channel) { return channel != kUnused && gOutputs[hw.card][channel].accessFailed; };
  return std::ranges::any_of(hw.slots,
                             [&](const Slot& slot) { return hasFailed(slot.channel) || hasFailed(slot.mirror); });
}

void ForgetFailedAccess(const _GROUP_HW_STATE& hw) {
  for (const Slot& slot : hw.slots) {
    for (const int32_t channel : {slot.channel, slot.mirror}) {
      if (channel != kUnused) gOutputs[hw.card][channel].accessFailed = false;
    }
  }
}

std::optional<int32_t> GetCardOutputPulse(const _GROUP_HW_STATE& hw, const Slot& slot) {
  if (!slot.IsDriven()) return 0;
  if (!UsesCard(hw)) return slot.counters->OutputPosition();
  int32_t count = 0;
  const auto take = [&](int32_t* now) { return VARNO_DDA_GetOutputPulse(slot.channel, now, hw.card) != 0; };
  const bool sampleRead = slot.counters->read && !slot.output->accessFailed;
  if (!ReadFromCard(hw.card, &count, slot.counters->outputCount, sampleRead, take)) return {};
  return Wrap(int64_t{count} + slot.counters->outputOffset);
}

HardwareError CheckInPosition(_GROUP_HW_STATE& hw) {
  InPositionCheck& check = hw.inPos;
  if (hw.HasPendingOutput()) {
    check.start.reset();
    for (Slot* slot : JudgedSlots(hw)) slot->inPosition = false;
  } else if (!check.start) {
    check.start = GetCycleTicks();
    for (Slot* slot : JudgedSlots(hw)) slot->lastOutOfTolerance = GetCycleTicks();
  } else if (const Slot* late = FirstOutOfPosition(hw)) {
    if (GetTicksSince(*check.start) < static_cast<uint32_t>(TicksFor(check.maxCheckTime, GetCyclePeriod()))) {
      JudgeSlots(hw);
    } else if (check.mode == KOR_INPOS_ONCE || check.mode == KOR_INPOS_SETTLED) {
      return ForSlot(kInPositionTimeout, late->number);
    } else {
      MarkInPosition(hw);
    }
  }
  return kNoHardwareError;
}

void SetInPosChannelMask(_GROUP_HW_STATE& hw, uint32_t mask) {
  for (Slot& slot : hw.slots) slot.inPosition |= !HasSlot(mask, slot.number);
  hw.inPos.mask = mask;
}

void MarkInPosition(_GROUP_HW_STATE& hw) {
  for (Slot& slot : hw.slots) slot.inPosition = true;
}

bool AreChannelsInPosition(const _GROUP_HW_STATE& hw) { return hw.inPos.mask == 0 || !FirstOutOfPosition(hw); }

}  // namespace motion
