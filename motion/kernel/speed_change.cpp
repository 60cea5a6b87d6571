#include "motion/kernel/speed_change.h"

#include "motion/core/system.h"
#include "motion/kernel/path.h"
#include "motion/kernel/straight.h"

namespace motion {
namespace {

// Ramps one phase machine from its present speed to the new feed. A rest too short to ramp from the present speed to
// the lower of the two and from there to rest keeps its plan, which runs on at its speed, or towards the speed that it
// was given before, until its final deceleration: a plan fitted to that rest would crawl. The final deceleration keeps
// its plan too.
void Replan(const CMotionGroup& group, PhaseMachine& motion, const _COMMAND_RECORD& command, double feed) {
  if (motion.phase == PHASE_DECEL || motion.phase == PHASE_AXIS_DONE || motion.Remaining() < kNegligible) return;
  const Ramps ramps = PlannedRamps(group, command, command.accTicks);
  if (!HasRoomFor(motion.Remaining(), motion.speed, std::min(motion.speed, feed), ramps)) return;
  PlanMotion(group, motion, command, motion.speed, feed, command.accTicks);
  motion.EnterMotionPhase(motion.plan.targetSpeed > motion.plan.startSpeed ? PHASE_ACCEL : PHASE_SLOWDOWN,
                          GetCyclePeriod());
}

// Each axis of a point-to-point move ramps on its own, from where its own profile has got to.
void ReplanAxes(CMotionGroup& group) {
  const _COMMAND_RECORD& command = group.segment.command;
  for (int slot = 0; slot < kSlots; ++slot)
    Replan(group, group.axes[slot], command, PtPSpeedFraction(group, command) * group.speedLimits[slot]);
}

bool ChangeFactor(CMotionGroup& group, double& factor, double value, bool reachesSegment) {
  if (factor == value) return true;
  _SEGMENT_RECORD& segment = group.segment;
  const bool running = group.state == GroupState::kRunning;
  if (running && segment.motion.phase == PHASE_BLEND) return false;
  factor = value;
  // A hold that is about to be taken stops from the plan as it is, which an abort may have given a shorter ramp.
  if (!running || !reachesSegment || group.requests.hold || group.atRest) return true;
  if (segment.command.code == CMD_PTP) {
    ReplanAxes(group);
  } else if (segment.motion.phase != PHASE_IDLE) {
    Replan(group, segment.motion, segment.command, PathFeed(group, segment));
  }
  return true;
}

}  // namespace

bool ApplyOverrideRate(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  return ChangeFactor(group, group.overrideRate, request.value,
                      request.argument != 0 && !group.segment.command.fixedSpeed);
}

bool ApplySpeedRatio(CMotionGroup& group, const _IMMEDIATE_REQUEST& request) {
  return ChangeFactor(group, group.speedRatio, request.value, !IsCustomCode(group.segment.command.code));
}

}  // namespace motion
