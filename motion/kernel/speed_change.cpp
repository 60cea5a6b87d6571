#include "motion/kernel/speed_change.h"

#include "motion/core/system.h"
#include "motion/kernel/path.h"

namespace motion {
namespace {

// The speed must not jump, so a segment whose rest has no room for a ramp keeps its plan.
void Replan(CMotionGroup& group) {
  _SEGMENT_RECORD& segment = group.segment;
  PhaseMachine& motion = segment.motion;
  const int32_t accTicks = segment.command.accTicks;
  if (motion.Remaining() - RampDistance(motion.speed, 0, FirstRampTime(group, accTicks)) < kNegligible) return;
  PlanMotion(group, motion, segment.command, motion.speed, segment.kind->feed(group, segment), accTicks);
  motion.EnterMotionPhase(motion.plan.targetSpeed > motion.plan.startSpeed ? PHASE_ACCEL : PHASE_SLOWDOWN,
                          GetCyclePeriod());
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
