#include "motion/cycle/homing/motor.h"

#include "motion/card/access.h"
#include "motion/core/system.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/positions.h"
#include "motion/cycle/supervisor.h"
#include "motion/output/positions.h"

namespace motion::homing {
namespace {

constexpr uint32_t kLinger = _GROUP_HW_STATE::kStockLinger;

int32_t MirrorOf(ChannelOwner owner) {
  return owner.hw && IsCardChannelValid(owner.hw->card, owner.slot->mirror) ? owner.slot->mirror : kUnused;
}

}  // namespace

Motor::Motor(uint16_t card, uint16_t channel)
    : card_(card), channel_(channel), mirror_(MirrorOf(Owner())), lastBusyTick_(GetCycleTicks() - kLinger) {
  if (!Owner().hw) Output().accessFailed = false;  // only a group's are ever served
}

ChannelOwner Motor::Owner() const {
  const ChannelOwner owner = FindGroupOfChannel(card_, channel_);
  return owner.hw && owner.slot->channel == channel_ ? owner : ChannelOwner{};
}

// Commands leave one a period and a step comes every period, so a FIFO that goes from two to none has missed some.
void Motor::Refresh(bool underWay) {
  grouped_ |= FindGroupOfChannel(card_, channel_).hw != nullptr;
  const int32_t before = Output().stock;  // an erase, by an abort of the group, has zeroed it
  UpdateChannelStock(card_, channel_);
  if (Output().stock > 0) lastBusyTick_ = GetCycleTicks();
  if (!underWay || before < 2 || Output().stock != 0 || Output().accessFailed) return;
  starved_ = true;
  if (const auto [hw, slot] = Owner(); hw) RaiseGroupHwError(*hw, kOverPulseSpeed);
}

bool Motor::IsDisturbed() const {
  if (gCardInputs[card_].emergencyStop || Output().accessFailed || starved_) return true;
  const ChannelOwner owner = Owner();
  if (!owner.hw) return grouped_;
  return owner.hw->error != kNoHardwareError || owner.hw->dryRun == DryRun::kSilent || MirrorOf(owner) != mirror_;
}

bool Motor::HasRoom() const { return Output().stock < GetPulseStockThreshold(); }

bool Motor::IsAtRest() const { return GetTicksSince(lastBusyTick_) >= kLinger; }

void Motor::Send(int32_t pulses) {
  // After a failure the pulses may rest on a reading that never came.
  if (Output().accessFailed || !Note(SendChannelPulses(card_, channel_, pulses))) return;
  if (mirror_ != kUnused) Note(SendChannelPulses(card_, mirror_, pulses));
  if (pulses != 0) heading_ = pulses > 0 ? 1 : -1;
  Output().StandAt(Output().position + pulses * Sign(), Sign());
  lastBusyTick_ = GetCycleTicks();
  if (_GROUP_HW_STATE* hw = Owner().hw) hw->stockState = _GROUP_HW_STATE::kStockLinger;
}

void Motor::Flush() {
  EraseChannelStock(card_, channel_);
  if (mirror_ != kUnused) EraseChannelStock(card_, mirror_);
  if (const auto [hw, slot] = Owner(); hw) ReadBackSlotPosition(*hw, *slot);
}

bool Motor::IsOnSensor() const {
  uint16_t onSensor = 0;
  return Note(GetCardHomeSensor(channel_, &onSensor, card_)) && onSensor != 0;
}

bool Motor::IsHeadingIntoLimit() const {
  return Output().stock > 0 && (heading_ > 0 ? Limits().plusLimit : Limits().minusLimit);
}

void Motor::StopAtLimit() {
  Output().latched = Limits();
  if (const auto [hw, slot] = Owner(); hw) RaiseGroupHwError(*hw, ForSlot(kLimitSwitch, slot->number));
}

bool Motor::IsOnIndex() const {
  int16_t onIndex = 0;
  return Note(GetCardEncIndexStatus(channel_, &onIndex, card_)) && onIndex != 0;
}

int32_t Motor::EncoderCount() const {
  int32_t count = 0;
  Note(VARNO_ENC_GetValue(channel_, &count, card_));
  return Truncate(count * gCounters[card_][channel_].gearRate);
}

int32_t Motor::PulseCount() const {
  int32_t count = 0;
  Note(VARNO_DDA_GetOutputPulse(channel_, &count, card_));
  return count;
}

void Motor::DefineOriginHere() {
  if (const auto [hw, slot] = Owner(); hw) DefineOrigin(*hw, *slot);
}

void Motor::Resynchronise() {
  const auto [hw, slot] = Owner();
  if (!hw) return;
  // Now, for the caller who asks at once; and again when the command that the card has begun is out too.
  ResyncGroupChannels(*hw, SlotBit(slot->number));
  hw->resyncMask |= SlotBit(slot->number);
}

}  // namespace motion::homing
