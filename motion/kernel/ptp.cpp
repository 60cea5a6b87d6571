// The point-to-point executor: every axis runs a phase machine of its own, at its own speed, and the command ends when
// the last has arrived. It never blends, and is not planned again while it runs.
#include "motion/core/system.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/path.h"
#include "motion/kernel/straight.h"
#include "motion/kernel/transforms.h"

namespace motion {
namespace {

// From where the group stands, for a new command and a held one alike.
bool PlanPtPProfile(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  if (std::exchange(group.newCommand, false)) segment = {.command = group.command};
  segment.start = group.position;
  const Coordinates way = PlanAxisTargets(group, segment);
  if (segment.leadingAxis == kNoLeadingAxis) return false;

  const _COMMAND_RECORD& command = segment.command;
  for (int slot = 0; slot < kSlots; ++slot) {
    PhaseMachine& axis = group.axes[slot] = {.length = std::abs(way[slot]), .phase = PHASE_AXIS_DONE};
    segment.direction[slot] = way[slot] > 0 ? 1 : way[slot] < 0 ? -1 : 0;
    if (axis.length < kNegligible) continue;
    const double feed = PtPSpeedFraction(group, command) * group.speedLimits[slot];
    PlanMotion(group, axis, command, command.initialSpeed, feed, command.accTicks);
    axis.EnterMotionPhase(PHASE_ACCEL, GetCyclePeriod());
  }
  return true;
}

TickResult StepPtPPhase(PhaseMachine& axis, bool holding) {
  const double period = GetCyclePeriod();
  if (axis.IsBrakingDue(holding, period)) {
    if (holding) axis.PlanStop(period);
    axis.EnterMotionPhase(PHASE_DECEL, period);
  }
  if (axis.HasStopped()) axis.phase = PHASE_AXIS_DONE;
  if (axis.phase == PHASE_AXIS_DONE) return PTP_AXIS_WAIT;
  axis.Advance(period, period);
  return ResultOf(axis.phase);
}

bool AreAllAxesDone(const CMotionGroup& group) {
  return std::ranges::all_of(group.axes, [](const PhaseMachine& axis) { return axis.phase == PHASE_AXIS_DONE; });
}

void ComeToRest(CMotionGroup& group) {
  for (PhaseMachine& axis : group.axes) axis.phase = PHASE_IDLE;
  group.atRest = true;
}

}  // namespace

TickResult RunPtPSegment(CMotionGroup& group) {
  const _SEGMENT_RECORD& segment = group.segment;
  const bool holding = group.state != GroupState::kRunning;
  if (group.atRest) {
    if (!PrepareSmoothing(group, group.command.accTicks)) return NOTHING_DONE;
    if (!PlanPtPProfile(group)) {
      group.FinishCommand();
      return NOTHING_DONE;
    }
    group.atRest = false;
  } else if (!holding && AreAllAxesDone(group)) {
    UpdatePathPosition(group, Space::kAxis, segment.command.target);
    ComeToRest(group);
    group.FinishCommand();
    return SEGMENT_END_RUNNING;
  }

  PerSlot<TickResult> results;
  Coordinates point;
  for (int slot = 0; slot < kSlots; ++slot) {
    PhaseMachine& axis = group.axes[slot];
    results[slot] = StepPtPPhase(axis, holding);
    point[slot] = axis.Remaining() > 0 ? segment.start.axis[slot] + axis.travelled * segment.direction[slot]
                                       : segment.command.target[slot];
  }
  UpdatePathPosition(group, Space::kAxis, point);
  if (!holding || !AreAllAxesDone(group)) return results[segment.leadingAxis];
  ComeToRest(group);
  return SEGMENT_END_STOPPED;
}

}  // namespace motion
