#include "motion/api/submit.h"

namespace motion {
namespace {

// The new command takes the place of the motion before it. Once the kernel has that motion, or has looked at it for a
// blend, it is the running segment that gives way.
void ReplaceLastMotion(CMotionGroup& kernel) {
  if (kernel.queue.IsEmpty() || kernel.queue.IsHeadPeeked()) {
    kernel.requests.replace = true;
  } else {
    kernel.DropNewestCommand();
  }
}

bool MayReplace(_COMMAND_CODE code) {
  return code == CMD_SYNC_PTP || code == CMD_LINE || code == CMD_ARC || code == CMD_CUSTOM_EX;
}

}  // namespace

_COMMAND_RECORD NewMove(const Group& g, _COMMAND_CODE code, uint32_t mask) {
  const _GROUP_PROFILE& profile = g.profile;
  const bool pointToPoint = code == CMD_PTP || code == CMD_SYNC_PTP;
  return {.flags = (mask & CMDF_AXIS_MASK) | (profile.absolute ? +CMDF_ABSOLUTE : 0),
          .code = code,
          .accCurve = profile.accCurve,
          .decCurve = profile.decCurve,
          .accTicks = profile.acc.ticks,
          .decTicks = profile.dec.ticks,
          .speed = pointToPoint ? profile.ptpPercent : profile.feedSpeed,
          .initialSpeed = pointToPoint ? 0 : profile.initialSpeed,
          .replace = profile.replace,
          .fixedSpeed = profile.fixedSpeed && code != CMD_PTP && code != CMD_CUSTOM};
}

bool SetTargets(const Group& g, _COMMAND_RECORD& command, const Coordinates& targets) {
  const bool needsChannel = IsBasicMove(command.code);
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool used = HasSlot(command.flags, slot) && (!needsChannel || g.hw.slots[slot].IsMapped());
    command.target[slot] = used ? targets[slot] : 0;
  }
  return AllFinite(command.target.data(), kSlots);
}

int SubmitCommand(const Group& g, _COMMAND_RECORD& command) {
  _GROUP_PROFILE& profile = g.profile;
  const bool motion = IsMotionCode(command.code);
  if (motion && command.speed <= 0) return KOR_ERR_SPEED;
  if (std::exchange(command.replace, 0) != 0 && MayReplace(command.code) && profile.lastWasMotion)
    ReplaceLastMotion(g.kernel);

  command.index = profile.nextIndex;
  if (!profile.holdIndex && ++profile.nextIndex == kCommandIndexes) profile.nextIndex = 0;
  if (!g.kernel.PushCommand(command)) return KOR_ERR_QUEUE_FULL;
  profile.lastWasMotion = motion;
  return static_cast<int>(command.index);
}

int SubmitMove(const Group& g, _COMMAND_RECORD command, const Coordinates& targets) {
  return SetTargets(g, command, targets) ? SubmitCommand(g, command) : KOR_ERR_ARGUMENT;
}

int QueueCustom(_COMMAND_CODE code, const CustomProcedures& procedures, void* userData, uint32_t replace,
                uint16_t group, uint32_t mask, uint32_t flags) {
  return WithGroup(group, [&](Group g) -> int {
    if (!procedures.init || !procedures.step || (code == CMD_CUSTOM_EX && !procedures.blendIn)) return KOR_ERR_ARGUMENT;
    if (const int refusal = CheckReady(g)) return refusal;
    _COMMAND_RECORD command = NewMove(g, code, mask);
    command.flags |= flags;
    command.custom = procedures;
    command.userData = userData;
    command.replace = replace;
    return SubmitCommand(g, command);
  });
}

}  // namespace motion
