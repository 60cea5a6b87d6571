#include "motion/kernel/phases.h"

#include "motion/core/numeric.h"

namespace motion {
namespace {

// The phase distances add up to the length but for rounding; this close to the end is the end.
constexpr double kAtEnd = 1 - 1e-13;

double WholeTicks(double ms, double period) {
  constexpr double kRoundingExcess = 1e-9;  // of a tick
  return ms > kNegligible ? std::max(std::ceil(ms / period - kRoundingExcess), 1.0) * period : 0;
}

}  // namespace

void PhaseMachine::EnterMotionPhase(_MOTION_PHASE next, double period) {
  const auto enter = [&](double distance, double baseSpeed, double ms) {
    profile = {travelled, distance, baseSpeed, WholeTicks(ms, period)};
  };
  phase = next;
  clock = 0;
  switch (next) {
    case PHASE_ACCEL:
      return enter(plan.rampDistance, plan.startSpeed, plan.ramps.acceleration);
    case PHASE_SLOWDOWN:
      return enter(plan.rampDistance, plan.targetSpeed, plan.ramps.acceleration);
    case PHASE_CONST:
      return enter(plan.constantDistance, 0, plan.constantTime);
    default:
      return enter(plan.decelDistance, 0, plan.ramps.deceleration);
  }
}

void PhaseMachine::EnterBlend(double duration) {
  phase = PHASE_BLEND;
  clock = 0;
  profile = {0, plan.rampDistance, 0, duration};
  travelled = std::min(plan.rampDistance, length);
  speed = plan.targetSpeed;
}

bool PhaseMachine::CanGiveWay() const {
  return plan.decelDistance == 0 || RampDistance(std::max(speed, 0.0), 0, plan.ramps.deceleration) <= Remaining();
}

bool PhaseMachine::IsBrakingDue(bool holding, double period) {
  const bool cut = holding || (giveWay && CanGiveWay());
  if (phase == PHASE_CONST) return cut || IsPhaseOver();
  if (phase != PHASE_ACCEL && phase != PHASE_SLOWDOWN && phase != PHASE_BLEND) return false;
  if (!IsPhaseOver() && !(cut && phase == PHASE_ACCEL)) return false;
  // The last tick of a slowdown to a crawl is many times faster than the crawl, and a stop from it would never end.
  if (phase == PHASE_SLOWDOWN) speed = plan.targetSpeed;
  EnterMotionPhase(PHASE_CONST, period);
  return cut || IsPhaseOver();
}

void PhaseMachine::StopWithin(double ms, double period) {
  const double timeToEnd = speed > 0 ? Remaining() / RampDistance(speed, 0, 1) : 0;
  // The deceleration runs over whole ticks. Its distance is the one of a ramp from the present speed over that time,
  // or the speed would drop at its start by the share that the rounding adds to the time.
  const double whole = WholeTicks(ms, period);
  plan.ramps.deceleration = whole <= timeToEnd ? whole : std::min(ms, timeToEnd);
  plan.decelDistance = RampDistance(speed, 0, plan.ramps.deceleration);
}

void PhaseMachine::PlanStop(double period) {
  if (plan.decelDistance == 0) return;  // there is no ramp, or it comes after interpolation
  StopWithin(plan.ramps.deceleration * std::max(speed, 0.0) / plan.targetSpeed, period);
}

void PhaseMachine::PlanGiveWay(double period) {
  if (plan.decelDistance == 0) return;
  StopWithin(plan.ramps.deceleration, period);
}

void PhaseMachine::ShortenDeceleration(double ms) {
  double& time = plan.ramps.deceleration;
  if (time <= ms || (phase != PHASE_ACCEL && phase != PHASE_SLOWDOWN && phase != PHASE_CONST && phase != PHASE_BLEND))
    return;
  plan.decelDistance *= ms / time;
  time = ms;
}

int32_t PhaseMachine::DecelerationTicks(double period) const {
  return std::max(static_cast<int32_t>(std::lround(WholeTicks(plan.ramps.deceleration, period) / period)), 1);
}

double PhaseMachine::AdvanceClock(double step) {
  clock = std::clamp(clock + step, 0.0, profile.duration);
  return clock / profile.duration;
}

void PhaseMachine::Advance(double step, double period) {
  const double ratio = AdvanceClock(step);
  double covered = ratio * profile.distance;
  if (phase != PHASE_CONST) {
    // A ramp is its base speed throughout, and on top of that a ramp from or to rest.
    const double baseDistance = profile.baseSpeed * profile.duration * kSecondsPerMs;
    const double share = phase == PHASE_ACCEL ? EvalAccelRamp(accCurve, ratio) : EvalDecelRamp(decCurve, ratio);
    covered = (profile.distance - baseDistance) * share + baseDistance * ratio;
  }
  const double before = travelled;
  travelled = profile.start + covered;
  if (travelled >= length * kAtEnd) travelled = length;
  speed = (travelled - before) * (kMsPerSecond / period);
}

}  // namespace motion
