#include "motion/kernel/profile.h"

#include "motion/core/numeric.h"
#include "mover.h"

namespace motion {
namespace {

// Further and longer than any machine runs, yet products of the two stay finite.
constexpr double kLongestPath = 1e150;
constexpr double kLongestTime = 1e290;

}  // namespace

// The first ramp may take at most the distance that it would cover at the start speed throughout.
double LimitStartSpeed(double length, double startSpeed, double rampTime) {
  return rampTime > 0 ? std::min(startSpeed, length / RampDistance(3, 0, rampTime)) : startSpeed;
}

SpeedProfile FitProfile(double length, double startSpeed, double feed, Ramps ramps, double period) {
  length = std::min(length, kLongestPath);
  // Apart from what the start speed adds, the path is covered at the target speed in the constant time plus the mean
  // of the ramp times.
  const double rest = (length - RampDistance(startSpeed, 0, ramps.acceleration)) * kMsPerSecond;
  const double meanRamp = (ramps.acceleration + ramps.deceleration) / 2;
  const double fewestTicks = meanRamp > 0 ? 0 : 1;
  const double ticks = std::max(std::ceil((rest / feed - meanRamp) / period), fewestTicks);
  const double constantTime = std::min(ticks * period, kLongestTime);
  const double speed = rest / (constantTime + meanRamp);

  return {.startSpeed = startSpeed,
          .targetSpeed = speed,
          .ramps = ramps,
          .constantTime = constantTime,
          .rampDistance = RampDistance(startSpeed, speed, ramps.acceleration),
          .constantDistance = constantTime * speed * kSecondsPerMs,
          .decelDistance = RampDistance(speed, 0, ramps.deceleration)};
}

double EvalAccelRamp(uint8_t curve, double ratio) {
  return curve == CURVE_S ? (2 - ratio) * ratio * ratio * ratio : ratio * ratio;
}

double EvalDecelRamp(uint8_t curve, double ratio) { return 2 * ratio - EvalAccelRamp(curve, ratio); }

}  // namespace motion
