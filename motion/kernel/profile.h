// Speed profiles: pure arithmetic on one distance, shared by every planner. Times are in ms, speeds in units/s.
#pragma once

#include <cstdint>

namespace motion {

struct Ramps {
  double acceleration, deceleration;
};

// A ramp from the start speed to the target speed, a constant phase, and a ramp to rest.
struct SpeedProfile {
  double startSpeed, targetSpeed;
  Ramps ramps;
  double constantTime;
  double rampDistance, constantDistance, decelDistance;
};

// A path that is too short for its start speed starts more slowly.
double LimitStartSpeed(double length, double startSpeed, double rampTime);

// The ramps keep their times. Stretches the constant phase to whole ticks and lowers the speed to match; a path that
// is too short for the feed has no constant phase. It must be longer than a first ramp from the start speed to rest.
SpeedProfile FitProfile(double length, double startSpeed, double feed, Ramps ramps, double period);

// The distance of a ramp between two speeds.
constexpr double RampDistance(double from, double to, double ms) { return (from + to) * ms * 0.0005; }

// Whether a path of this length has room for a ramp from the start speed to `speed` and one from there to rest. A plan
// fitted to such a path never runs slower than `speed` before its deceleration, but for the rounding to whole ticks.
constexpr bool HasRoomFor(double length, double startSpeed, double speed, Ramps ramps) {
  return RampDistance(startSpeed, speed, ramps.acceleration) + RampDistance(speed, 0, ramps.deceleration) <= length;
}

// The share of its distance that a ramp from rest, or to rest, has covered after `ratio` of its time.
double EvalAccelRamp(uint8_t curve, double ratio);
double EvalDecelRamp(uint8_t curve, double ratio);

}  // namespace motion
