// The travel of a run: each axis follows its mode's route, leg by leg.
#include "motion/cycle/homing/run.h"

namespace motion::homing {
namespace {

void ArmHomeIndex(Axis& axis) {
  axis.index.Arm();
  if (axis.HasMirror()) axis.mirrorIndex.Arm();
}

void BeginLeg(Axis& axis) {
  Progress& progress = axis.progress;
  const Leg& leg = progress.legs.front();
  progress.stopping = false;
  progress.wasOnSensor = false;
  axis.ramp.Run(axis.home.direction * leg.pace.heading, leg.pace.slow ? axis.slowSpeed : axis.fastSpeed);
  if (leg.phase == Phase::kToIndex && axis.mode->CountsIndex()) ArmHomeIndex(axis);
}

void BeginRoute(Axis& axis) {
  const bool onDetour = axis.mode->detour == Detour::kAtLimitOrOnSensor && axis.onSensor;
  axis.progress = {.legs = onDetour ? DetourRoute() : axis.mode->Route(), .onDetour = onDetour};
  BeginLeg(axis);
}

void BeginNextLeg(Axis& axis) {
  Progress& progress = axis.progress;
  progress.legs = progress.legs.subspan(1);
  if (progress.legs.empty() && progress.onDetour) progress = {.legs = axis.mode->Route()};
  if (!progress.legs.empty()) BeginLeg(axis);
}

bool IsLimitAhead(const Axis& axis) {
  return axis.ramp.Direction() > 0 ? axis.motor.Limits().plusLimit : axis.motor.Limits().minusLimit;
}

bool HasLeftSensor(Axis& axis) {
  axis.progress.wasOnSensor |= axis.onSensor;
  return axis.progress.wasOnSensor && !axis.onSensor;
}

bool HasSeenIndexes(Axis& axis) {
  const bool own = axis.index.Poll();
  const bool mirror = !axis.HasMirror() || axis.mode->StartsWithIndex() || axis.mirrorIndex.Poll();
  return own && mirror;
}

bool HasArrived(Axis& axis) {
  switch (axis.progress.legs.front().phase) {
    case Phase::kToSensor:
      return axis.onSensor;
    case Phase::kOffSensor:
      return HasLeftSensor(axis);
    case Phase::kToLimit:
      return IsLimitAhead(axis);
    case Phase::kOffLimit:
      return !axis.motor.Limits().plusLimit && !axis.motor.Limits().minusLimit;
    case Phase::kToIndex:
      return HasSeenIndexes(axis);
    case Phase::kNone:
      break;
  }
  return true;
}

void EndLeg(Axis& axis) {
  const Arrival arrival = axis.progress.legs.front().arrival;
  if (arrival == Arrival::kPass) return BeginNextLeg(axis);
  axis.progress.stopping = true;
  (arrival == Arrival::kStop ? FinishHomeChannel : EndHomeChannel)(axis);
}

// An axis that meets the limit switch on its first leg, before the sensor, has already done the first leg of the
// detour. One that is stopping at the sensor has found it, and must not pass the switch any more than on other legs.
bool HasMissedSensor(const Axis& axis) {
  const bool seeking = axis.progress.legs.data() == axis.mode->legs.data() && !axis.progress.stopping;
  return axis.mode->detour != Detour::kNever && seeking && IsLimitAhead(axis);
}

void StepAxis(Axis& axis) {
  Progress& progress = axis.progress;
  if (progress.legs.empty() || !axis.motor.HasRoom()) return;
  if (progress.stopping) {
    // The pulses in the FIFO could still carry it over an edge, which the next leg would take for its own.
    if (axis.ramp.IsStopped() && axis.motor.IsAtRest()) BeginNextLeg(axis);
  } else {
    if (HasMissedSensor(axis)) progress = {.legs = DetourRoute(), .onDetour = true};
    if (HasArrived(axis)) EndLeg(axis);
  }
  FeedRamp(axis);
}

bool IsAnyUnderWay(Run& run) {
  return std::ranges::any_of(run.Axes(), [](const Axis& axis) { return !axis.progress.legs.empty(); });
}

}  // namespace

void FeedRamp(Axis& axis) {
  if (!axis.motor.HasRoom()) return;
  const bool paced = axis.ramp.KeepsPace();
  if (const int32_t pulses = axis.ramp.Next(); pulses != 0 || paced) axis.motor.Send(pulses);
}

void FinishHomeChannel(Axis& axis) { axis.ramp.Decelerate(); }

void EndHomeChannel(Axis& axis) {
  axis.ramp.Halt();
  axis.motor.Flush();
}

bool IsRunningIntoLimit(const Axis& axis, bool ending) {
  if (!axis.motor.IsHeadingIntoLimit()) return false;
  if (ending) return true;
  const std::span<const Leg> legs = axis.progress.legs;
  return legs.empty() || (legs.front().phase != Phase::kToLimit && !HasMissedSensor(axis));
}

bool StepTravel(Run& run) {
  while (!IsAnyUnderWay(run)) {
    if (++run.order > kLastHomeOrder) return true;
    for (Axis& axis : run.Axes()) {
      if (axis.order == run.order) BeginRoute(axis);
    }
  }
  for (Axis& axis : run.Axes()) StepAxis(axis);
  return false;
}

}  // namespace motion::homing
