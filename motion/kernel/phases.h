// The phase machine: takes one distance through a speed profile, tick by tick. A path has one; a point-to-point move
// has one for each axis. It knows nothing of where the distance leads.
#pragma once

#include "motion/kernel/profile.h"

namespace motion {

enum _MOTION_PHASE {
  PHASE_IDLE = 10,
  PHASE_ACCEL,
  PHASE_SLOWDOWN,  // down to a lower speed, after a speed change
  PHASE_CONST,
  PHASE_BLEND,  // stands in for the acceleration; the blend curve gives the positions
  PHASE_DECEL,
  PHASE_AXIS_DONE = 23,  // a point-to-point axis that waits for the others
};

// The phase that is running.
struct _PHASE_PROFILE {
  double start;      // the distance travelled before it
  double distance;   // its own
  double baseSpeed;  // the speed at its slow end
  double duration;   // ms, in whole ticks
};

struct PhaseMachine {
  double length = 0;
  double travelled = 0;
  double speed = 0;      // over the last tick
  bool giveWay = false;  // a replacing command waits: stop from here
  uint8_t accCurve = 0, decCurve = 0;
  SpeedProfile plan{};

  _MOTION_PHASE phase = PHASE_IDLE;
  _PHASE_PROFILE profile{};
  double clock = 0;  // ms since the phase began

  double Remaining() const { return length - travelled; }
  bool IsPhaseOver() const { return clock >= profile.duration; }
  bool HasStopped() const { return phase == PHASE_DECEL && IsPhaseOver(); }

  void EnterMotionPhase(_MOTION_PHASE next, double period);
  // The blend ends where the plan's acceleration would.
  void EnterBlend(double duration);

  // Moves on through the phases before the deceleration. True when they are over, by plan or cut short; the caller
  // then enters the deceleration or a blend.
  bool IsBrakingDue(bool holding, double period);
  // A give-way stops from the present speed in the planned deceleration time. Where that would run past the end, as in
  // a ramp down from a start speed above the feed, the plan runs on until it fits: a stop to rest that is steeper than
  // the deceleration would jolt the axes more than the command itself does.
  bool CanGiveWay() const;

  // Makes the deceleration one from the present speed, as steep as the planned one, but never past the end.
  void PlanStop(double period);
  // Makes the deceleration one from the present speed in the planned time, but never past the end: a blend that follows
  // keeps its timing, and the stop is never steeper than planned.
  void PlanGiveWay(double period);
  // Makes a deceleration that has not begun take no longer than this.
  void ShortenDeceleration(double ms);
  // The whole ticks over which the planned deceleration runs, at least one.
  int32_t DecelerationTicks(double period) const;

  // One tick, in which the clock moves by `step`: the period, unless the path follows a spindle. Returns the share of
  // the phase's time that has passed.
  double AdvanceClock(double step);
  void Advance(double step, double period);

 private:
  void StopWithin(double ms, double period);
};

}  // namespace motion
