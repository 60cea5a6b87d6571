// The group step: the group's state machine decides which command has this tick, an executor takes it on, and the
// position that comes out is checked and handed to the output stage.
#include "motion/card/access.h"
#include "motion/core/system.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/manager.h"
#include "motion/kernel/path.h"
#include "motion/output/feedback.h"

namespace motion {
namespace {

// A hold then has nothing left to do.
bool IsInLastDeceleration(const CMotionGroup& group) {
  if (group.atRest || group.parked || !group.queue.IsEmpty()) return false;
  if (group.command.code != CMD_PTP) return group.segment.motion.phase == PHASE_DECEL;
  return std::ranges::all_of(group.axes, [](const PhaseMachine& axis) { return axis.phase >= PHASE_DECEL; });
}

// For a command queued to replace the current one. A moving path gives way where a deceleration from its present
// speed ends; a path that stands, because it was held or has not started, ends where it is. With a held curve that the
// group is being led back to, the curve is given up and the way back gives way. A point-to-point move runs on.
void GiveWay(CMotionGroup& group) {
  const _COMMAND_CODE code = group.command.code;
  if (!IsMotionCode(code) || code == CMD_PTP || code == CMD_MPG) return;
  group.parked.reset();
  PhaseMachine& motion = group.segment.motion;
  if (motion.phase != PHASE_IDLE) {
    motion.giveWay = true;
  } else {
    group.FinishCommand();
  }
}

// Runs the state machine on the flow requests, which it uses up. False when no command has this tick.
bool StepGroupState(CMotionGroup& group) {
  FlowRequests& requests = group.requests;
  const bool hold = std::exchange(requests.hold, false);
  const bool resume = std::exchange(requests.resume, false);
  const bool mayTake = std::exchange(requests.runOneBlock, false) || !group.singleBlock;

  if (group.state == GroupState::kHeld && resume) group.state = GroupState::kRunning;
  if (group.state == GroupState::kRunning && hold && !IsInLastDeceleration(group)) group.state = GroupState::kHolding;
  if (group.state == GroupState::kHolding && group.atRest) group.state = GroupState::kHeld;
  if (group.state == GroupState::kHeld || group.state == GroupState::kHolding)
    return group.state == GroupState::kHolding;

  // A command that has ended needs no replacing.
  const bool replace = std::exchange(requests.replace, false) && !group.segmentDone;
  if (replace) GiveWay(group);
  if (group.segmentDone) group.state = mayTake && group.TakeCommand() ? GroupState::kRunning : GroupState::kIdle;
  return group.state == GroupState::kRunning;
}

_COMMAND_CODE FetchNextCommand(CMotionGroup& group, bool mayStart) {
  if (group.error != kNoKernelError || group.hw.IsTickQueueFull()) return CMD_NONE;
  if (group.atRest && IsMotionCode(group.command.code) && !AreChannelsInPosition(group.hw)) return CMD_NONE;
  if (group.modes & kHandwheelMode) return CMD_MPG;
  if (!mayStart && group.IsIdleOrHeld()) return CMD_NONE;
  return StepGroupState(group) ? group.command.code : CMD_NONE;
}

// A dwell sends empty commands, so that it lasts as long at the motors as it does in the plan.
void RunDwell(CMotionGroup& group) {
  group.hw.PushTickTarget({_TICK_TARGET::kPulses, {}});
  group.command.speed -= GetCyclePeriod();
  group.segmentDone = group.command.speed <= 0;
}

// False when the card did not take one of them.
bool SetLocalOutputs(uint32_t outputs, bool high, uint16_t card) {
  const uint32_t servos = outputs & kAllSlots;
  bool done = servos == 0 || (high ? SetCardLdoBits(servos, card) : ClearCardLdoBits(servos, card));
  if (outputs & kPosReadyOutput) done &= high ? DisableCardPosReady(card) : EnableCardPosReady(card);  // active low
  return done;
}

void RunSwitchCommand(CMotionGroup& group) {
  const _COMMAND_RECORD& command = group.command;
  _GROUP_HW_STATE& hw = group.hw;
  switch (command.code) {
    case CMD_BLEND_ON:
    case CMD_BLEND_OFF:
      group.blending = command.code == CMD_BLEND_ON;
      break;
    case CMD_INPOS_ON:
      SetInPosChannelMask(hw, hw.inPos.mask | command.inPosMask);
      break;
    case CMD_INPOS_OFF:
      SetInPosChannelMask(hw, hw.inPos.mask & ~uint32_t{command.inPosMask});
      break;
    case CMD_RIO_OUTPUT: {
      const RemoteOutput& remote = command.remote;
      NoteGroupAccess(hw, SetCardRioOutputValue(Truncate(remote.set), Truncate(remote.slave), Truncate(remote.port),
                                                Truncate(remote.value), hw.card));
      break;
    }
    case CMD_LIO_OUTPUT_HIGH:
    case CMD_LIO_OUTPUT_LOW:
      NoteGroupAccess(hw, SetLocalOutputs(command.flags, command.code == CMD_LIO_OUTPUT_HIGH, hw.card));
      break;
    default:
      break;
  }
  group.FinishCommand();
}

TickResult Execute(CMotionGroup& group, _COMMAND_CODE code, bool mayStart) {
  switch (code) {
    case CMD_NONE:
      return NOTHING_DONE;
    case CMD_SYNC_PTP:
      return RunPathSegment(group, kSyncPtPPath);
    case CMD_PTP:
      return RunPtPSegment(group);
    case CMD_LINE:
      return RunPathSegment(group, kLinePath);
    case CMD_ARC:
      return RunPathSegment(group, kArcPath);
    case CMD_HELICAL:
      return RunPathSegment(group, kHelicalPath);
    case CMD_ARC_THETA:
      return RunPathSegment(group, kArcThetaPath);
    case CMD_CUSTOM:
    case CMD_CUSTOM_EX:
      return RunPathSegment(group, kCustomPath);
    case CMD_MPG:
      return ServiceMpgRequests(group, mayStart);
    case CMD_DELAY:
      RunDwell(group);
      return NOTHING_DONE;
    default:
      RunSwitchCommand(group);
      return NOTHING_DONE;
  }
}

// An axis that is outside its limits may still move back inward.
KernelError CheckSoftLimits(const CMotionGroup& group) {
  if (group.overTravelMask == 0) return kNoKernelError;
  for (const Slot& slot : group.hw.slots) {
    if (!HasSlot(group.overTravelMask, slot.number)) continue;
    const MachinePart& machine = GetAxisMacParam(group.hw.card, slot.channel);
    const double from = group.last.axis[slot.number], to = group.position.axis[slot.number];
    if (to > std::max(from, machine.positiveLimit) || to < std::min(from, machine.negativeLimit)) {
      return static_cast<KernelError>(kSoftLimit + slot.number);
    }
  }
  return kNoKernelError;
}

_TICK_TARGET FillOutputPositions(const _POSITION_RECORD& position) {
  _TICK_TARGET target = {_TICK_TARGET::kPositions, {}};
  std::copy_n(position.axis, kSlots, target.values.begin());
  return target;
}

void OutputPosition(CMotionGroup& group) {
  group.error = CheckSoftLimits(group);
  // A caller's procedure may have aborted the group in the middle of this step.
  if (group.error != kNoKernelError || group.requests.abort) {
    group.position = group.last;
    return;
  }
  group.hw.PushTickTarget(FillOutputPositions(group.position));
  if (group.atRest) PublishAxisPositions(group);
}

}  // namespace

void RunGroupStep(CMotionGroup& group, bool mayStart) {
  if (group.requests.abort) AbortGroupMotion(group);
  // Before a command is taken: a deferred abort lets the running command finish, and starts none that waits.
  if (std::exchange(group.requests.drain, false)) group.DrainCommandQueue();
  mayStart &= RunImmediateRequests(group);
  mayStart &= group.hw.resyncMask == 0;
  const _COMMAND_CODE code = FetchNextCommand(group, mayStart);
  const TickResult result = Execute(group, code, mayStart);
  if (result != NOTHING_DONE && group.error == kNoKernelError) {
    group.command.result = result;
    OutputPosition(group);
  }
  if (group.error != kNoKernelError) AbortGroupMotion(group);
}

}  // namespace motion
