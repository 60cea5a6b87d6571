#include "motion/kernel/speed_change.h"

#include "motion/core/system.h"
#include "motion/kernel/path.h"

namespace motion {
namespace {

void Replan(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  PhaseMachine& motion = segment.motion;
  if (motion.Remaining() < kNegligible) return;
  PlanSegment(group, segment, motion.speed, segment.command.accTicks);
  motion.EnterPhase(motion.plan.targetSpeed > motion.plan.startSpeed ? PHASE_ACCEL : PHASE_SLOWDOWN, GetCyclePeriod());
}

bool ChangeFactor(CMotionGroup& group, double& factor, double value, bool reachesSegment) {
  if (factor == value) return true;
  const _MOTION_PHASE phase = group.segment.motion.phase;
  const bool moving = group.state == GroupState::kRunning && phase != PHASE_IDLE;
  if (moving && phase == PHASE_BLEND) return false;
  factor = value;
  // A hold that is about to be taken stops from the plan as it is, which an abort may have given a shorter ramp.
  const bool stopping = group.requests.hold && phase != PHASE_DECEL;
  if (moving && reachesSegment && !stopping) Replan(group);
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
