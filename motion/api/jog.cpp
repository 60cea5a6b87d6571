// Exports: jogging and the handwheel.
#include "motion/api/submit.h"
#include "motion/output/feedback.h"

using namespace motion;

namespace {

constexpr int32_t kMostJogPulses = 2048;

int Jog(const Group& g, const Slot& slot, double target, bool absolute, double percent) {
  if (!IsPtPPercent(percent) || !std::isfinite(target)) return KOR_ERR_ARGUMENT;
  g.profile.ptpPercent = percent;
  if (const int refusal = CheckReady(g)) return refusal;
  _COMMAND_RECORD command = NewMove(g, CMD_PTP, SlotBit(slot.number));
  command.flags = SlotBit(slot.number) | (absolute ? +CMDF_ABSOLUTE : 0);
  command.target[slot.number] = target;
  return SubmitCommand(g, command);
}

// Why pulses cannot go out past the queue now, or KOR_OK.
int CheckPulseJog(const Group& g, int32_t pulses) {
  if (pulses < -kMostJogPulses || pulses > kMostJogPulses) return KOR_ERR_ARGUMENT;
  if (!IsCardOpen(g.hw.card)) return KOR_ERR_NOT_RUNNING;
  if (GetMotionStatus(g.hw) != KOR_STATUS_STOPPED) return KOR_ERR_NOT_STOPPED;
  return HasGroupError(g.hw) ? KOR_ERR_FAILED : KOR_OK;
}

// As many of the pulses as stay within the travel limit ahead.
int64_t LimitPulses(const Group& g, const Slot& slot, int64_t pulses) {
  const MachinePart& machine = GetAxisMacParam(g.hw.card, slot.channel);
  const double limit = pulses > 0 ? machine.positiveLimit : machine.negativeLimit;
  const int64_t room = WholePulses(limit * slot.pulsesPerUnit) - slot.output->position * slot.motorSign;
  return pulses > 0 ? std::clamp<int64_t>(room, 0, pulses) : std::clamp<int64_t>(room, pulses, 0);
}

void PostMpgRequest(const Group& g, uint32_t mask) {
  PostImmediateRequest(g.kernel, {.code = IREQ_MPG_SERVICE,
                                  .value = g.profile.feedSpeed,
                                  .argument = mask,
                                  .accTicks = g.profile.mpgAcc.ticks,
                                  .decTicks = g.profile.mpgDec.ticks});
}

}  // namespace

int MOVER_CALL KOR_JogSpace(double distance, double percent, uint8_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group g, const Slot& slot) { return Jog(g, slot, distance, false, percent); });
}

int MOVER_CALL KOR_JogConti(int32_t direction, double percent, uint8_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group g, const Slot& slot) -> int {
    if (direction != 1 && direction != -1) return KOR_ERR_ARGUMENT;
    const MachinePart& machine = GetAxisMacParam(g.hw.card, slot.channel);
    const double limit = direction > 0 ? machine.positiveLimit : machine.negativeLimit;
    const bool ahead = (limit - PulsesToAxisUnits(slot, slot.output->position)) * direction > 0;
    // The limit is the target, since a distance to it would overshoot by a fraction of a pulse, or by what is queued.
    // An axis that is already beyond the limit stays: it must not move against the key that is pressed.
    return Jog(g, slot, ahead ? limit : 0, ahead, percent);
  });
}

int MOVER_CALL KOR_JogPulse(int32_t pulses, uint8_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group g, Slot& slot) -> int {
    if (const int refusal = CheckPulseJog(g, pulses)) return refusal;
    const int64_t allowed = slot.IsDriven() ? LimitPulses(g, slot, pulses) : 0;
    if (allowed == 0) return KOR_OK;
    _TICK_TARGET target = {_TICK_TARGET::kPulses, {}};
    target.values[axis] = static_cast<double>(allowed);
    g.hw.PushTickTarget(target);
    g.hw.PushTickTarget({_TICK_TARGET::kPulses, {}});
    g.hw.resyncMask |= SlotBit(axis);  // the kernel takes the new position over
    return KOR_OK;
  });
}

int MOVER_CALL KOR_JogMirrorPulse(int32_t pulses, uint8_t axis, uint16_t group) {
  return WithSlot(group, axis, [&](Group g, const Slot&) {
    const int refusal = CheckPulseJog(g, pulses);
    if (refusal == KOR_OK && pulses != 0) JogMirrorChannels(g.hw, pulses);
    return refusal;
  });
}

int MOVER_CALL KOR_SetMpgChannel(uint16_t group, uint32_t channel, uint16_t card) {
  return WhenRunning([&]() -> int {
    _GROUP_HW_STATE* hw = FindGroupHw(group);
    if (!hw || !IsCardValid(card)) return KOR_ERR_ARGUMENT;
    // The wheel is read as the axis of another group: a group would follow its own motor, and a mirror counts nothing
    // of its own.
    const ChannelOwner owner = FindGroupOfChannel(card, channel);
    if (owner.hw == hw || (owner.slot && owner.slot->channel != static_cast<int32_t>(channel))) return KOR_ERR_ARGUMENT;
    return StoreChannel(hw->handwheel, channel, card);
  });
}

int MOVER_CALL KOR_MPG_SERVICE(uint16_t group, uint32_t mask) {
  return WithGroup(group, [&](Group g) {
    if (const int refusal = mask != 0 ? CheckReady(g) : KOR_OK) return refusal;
    PostMpgRequest(g, mask & kAllSlots);
    return static_cast<int>(mask & kAllSlots);
  });
}

int MOVER_CALL KOR_Mpg(uint16_t group, uint32_t mask) { return KOR_MPG_SERVICE(group, mask); }
int MOVER_CALL KOR_MpgX(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_X); }
int MOVER_CALL KOR_MpgY(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_Y); }
int MOVER_CALL KOR_MpgZ(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_Z); }
int MOVER_CALL KOR_MpgU(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_U); }
int MOVER_CALL KOR_MpgV(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_V); }
int MOVER_CALL KOR_MpgW(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_W); }
int MOVER_CALL KOR_MpgXY(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_X | KOR_AXIS_Y); }
int MOVER_CALL KOR_MpgYZ(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_Y | KOR_AXIS_Z); }
int MOVER_CALL KOR_MpgZX(uint16_t group) { return KOR_Mpg(group, KOR_AXIS_Z | KOR_AXIS_X); }

int MOVER_CALL KOR_AbortMpg(uint16_t group) {
  const SystemGuard guard;
  if (!IsGroupOpen(group)) return KOR_ERR_NO_GROUP;
  return ChangeGroup(group, [](Group g) {
    g.kernel.requests.abortAtRest = true;
    g.hw.resyncMask = kAllSlots;  // taken once the group and its output stand
    PostMpgRequest(g, 0);
  });
}
