#include "motion/kernel/group.h"

#include "motion/core/system.h"
#include "motion/kernel/transforms.h"
#include "motion/output/feedback.h"

namespace motion {
namespace {

constexpr double kUnmappedSpeedLimit = 1e100;

int32_t KindOf(const _COMMAND_RECORD& command) {
  const bool clockwise = command.angle < 0;
  switch (command.code) {
    case CMD_SYNC_PTP:
    case CMD_PTP:
      return KOR_KIND_PTP;
    case CMD_LINE:
      return KOR_KIND_LINE;
    case CMD_ARC:
      return clockwise ? KOR_KIND_ARC_CW : KOR_KIND_ARC_CCW;
    case CMD_HELICAL:
      return clockwise ? KOR_KIND_HELIX_CW : KOR_KIND_HELIX_CCW;
    case CMD_ARC_THETA:
      return clockwise ? KOR_KIND_SPIRAL_CW : KOR_KIND_SPIRAL_CCW;
    default:
      return command.code >= CMD_DELAY ? command.code - CMD_DELAY + KOR_KIND_DELAY : KOR_KIND_CUSTOM;
  }
}

const _SEGMENT_RECORD& MovingSegment(const CMotionGroup& group) {
  return group.handwheel ? group.handwheel->line : group.segment;
}

void FreeLibraryBlock(const CMotionGroup& group, const _COMMAND_RECORD& command) {
  if (command.flags & CMDF_LIBRARY_DATA) CallEndProcedure(group, command);
}

}  // namespace

void CMotionGroup::Clear() {
  DiscardCommands();
  static_cast<GroupCourse&>(*this) = {};
  for (const _IMMEDIATE_CODE code : {IREQ_OVERRIDE_RATE, IREQ_SPEED_RATIO, IREQ_MPG_SERVICE}) immediate.Free(code);
  for (const Slot& slot : hw.slots) {
    speedLimits[slot.number] =
        slot.IsMapped() ? GetAxisMacParam(hw.card, slot.channel).TopSpeed() : kUnmappedSpeedLimit;
  }
  DefineAxisPosition(*this, 0, 0);  // derives the program part
}

bool CMotionGroup::PushCommand(_COMMAND_RECORD& record) {
  // With an even sum, half of both ramps together is a whole number of ticks. A deceleration of none stays so: the
  // move is to stop dead, and a blend has no time of it to share.
  if (IsBasicMove(record.code) && (record.accTicks + record.decTicks) % 2 != 0) {
    ++(record.accTicks < record.decTicks || record.decTicks == 0 ? record.accTicks : record.decTicks);
  }
  return queue.Put(record);
}

bool CMotionGroup::TakeCommand() {
  if (!queue.Get(command, true)) return false;
  newCommand = true;
  segmentDone = false;
  endCallDue = IsCustomCode(command.code);
  return true;
}

void CMotionGroup::FinishCommand() {
  segmentDone = true;
  if (std::exchange(endCallDue, false)) CallEndProcedure(*this, command);
}

void CMotionGroup::DropOldestCommand() {
  if (_COMMAND_RECORD dropped; queue.Get(dropped, true)) CallEndProcedure(*this, dropped);
}

void CMotionGroup::DropNewestCommand() {
  if (_COMMAND_RECORD dropped; queue.TakeNewest(dropped)) CallEndProcedure(*this, dropped);
}

void CMotionGroup::DrainCommandQueue() {
  while (!queue.IsEmpty()) DropOldestCommand();
}

void CMotionGroup::DiscardQueue() {
  for (; !queue.IsEmpty(); queue.DropOldest()) FreeLibraryBlock(*this, queue.Oldest());
}

void CMotionGroup::DiscardCommands() {
  if (std::exchange(endCallDue, false)) FreeLibraryBlock(*this, command);
  DiscardQueue();
}

bool CMotionGroup::GetCommandInfo(_COMMAND_INFO& info) const {
  if (state == GroupState::kIdle && !handwheel) return false;
  const bool planned = IsMotionCode(command.code) && !newCommand;
  const _COMMAND_RECORD& current = handwheel ? handwheel->line.command
                                   : parked  ? parked->command
                                   : planned ? segment.command
                                             : command;
  info.kind = KindOf(current);
  info.index = current.index;
  info.value = current.speed;
  if (info.kind >= KOR_KIND_PTP && info.kind <= KOR_KIND_SPIRAL_CCW) std::ranges::copy(current.target, info.target);
  return true;
}

double CMotionGroup::GetChannelSpeed(int slot) const {
  const PathKind* kind = MovingSegment(*this).kind;
  const Space space = kind ? kind->space : Space::kAxis;
  return atRest ? 0 : (PartOf(position, space)[slot] - PartOf(last, space)[slot]) * kMsPerSecond / GetCyclePeriod();
}

double CMotionGroup::ReadCurFeedSpeed() const {
  const _SEGMENT_RECORD& moving = MovingSegment(*this);
  if (atRest) return 0;
  if (IsCustomCode(moving.command.code)) return moving.motion.speed;
  if (moving.leadingAxis != kNoLeadingAxis) return std::abs(GetChannelSpeed(moving.leadingAxis));
  return Length3({GetChannelSpeed(0), GetChannelSpeed(1), GetChannelSpeed(2)});
}

void CMotionGroup::ShortenDeceleration(double ms) {
  if (state != GroupState::kRunning) return;
  const double time = std::ceil(ms / GetCyclePeriod()) * GetCyclePeriod();
  segment.motion.ShortenDeceleration(time);
  for (PhaseMachine& axis : axes) axis.ShortenDeceleration(time);
}

void CallEndProcedure(const CMotionGroup& group, const _COMMAND_RECORD& command) {
  if (IsCustomCode(command.code) && command.custom.end)
    command.custom.end(group.Index(), command.index, command.userData);
}

void AbortGroupMotion(CMotionGroup& group) {
  group.requests.abort = true;  // the end procedures must not queue anything meanwhile
  group.FinishCommand();
  group.DrainCommandQueue();
  group.requests = {};
  group.immediate.Free(IREQ_MPG_SERVICE);
  group.handwheel.reset();
  group.parked.reset();
  group.segment.motion.phase = PHASE_IDLE;
  for (PhaseMachine& axis : group.axes) axis.phase = PHASE_IDLE;
  group.command.code = CMD_NONE;
  group.state = GroupState::kIdle;
  group.atRest = true;
  PublishAxisPositions(group);
}

void PublishAxisPositions(CMotionGroup& group) {
  for (Slot* slot : group.hw.Driven()) SetInPosTarget(*slot, group.position.axis[slot->number]);
}

void DefineAxisPosition(CMotionGroup& group, int slot, double value) {
  const _POSITION_RECORD old = group.position;
  group.position.axis[slot] = value;
  if (!ApplyForwardTransform(group, group.position)) {
    group.position = old;
    group.error = kForwardTransformFailed;
    // The card may already stand at the new value. Until the kernel can take it over, nothing must start from the old.
    if (value != old.axis[slot]) group.hw.resyncMask |= SlotBit(slot);
  }
  group.last = group.position;
  SetInPosTarget(group.hw.slots[slot], group.position.axis[slot]);
}

}  // namespace motion
