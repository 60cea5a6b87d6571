// Rounding and conversions that are defined for every input, and the tolerances that the planners share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace motion {

inline constexpr double kTurn = 2 * std::numbers::pi;
inline constexpr double kSecondsPerMs = 0.001;
inline constexpr double kMsPerSecond = 1000;
inline constexpr double kSecondsPerMinute = 60;
inline constexpr double kPercent = 0.01;

// A distance or a time below this is none.
inline constexpr double kNegligible = 1e-10;
// Positions closer than this, in units, are the same point.
inline constexpr double kPositionTolerance = 1e-7;

// Toward zero; saturates, and gives 0 for a NaN.
inline int32_t Truncate(double value) {
  using Limits = std::numeric_limits<int32_t>;
  if (std::abs(value) < Limits::max()) [[likely]] {
    return static_cast<int32_t>(value);
  }
  return value > 0 ? Limits::max() : value < 0 ? Limits::min() : 0;
}

// The card's counters have 32 bits and wrap; so do the sums and differences that are formed from them.
constexpr int32_t Wrap(int64_t count) { return static_cast<int32_t>(count); }

// A position in pulses, toward zero. One that rounding has left just short of a whole pulse counts as that pulse.
inline int64_t WholePulses(double pulses) {
  constexpr double kShortfall = 1e-7;
  constexpr double kFarthest = 1e18;
  const double nudged = pulses + std::copysign(kShortfall, pulses);
  if (std::abs(nudged) < kFarthest) [[likely]] {
    return static_cast<int64_t>(nudged);
  }
  return std::isnan(pulses) ? 0 : static_cast<int64_t>(std::copysign(kFarthest, pulses));
}

inline int32_t Saturate(int64_t value) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, -kMost, kMost));
}

inline int32_t RoundHalfAway(double value) { return Truncate(std::round(value)); }

// How many ticks cover a time.
inline int32_t TicksFor(double ms, double period) { return Truncate(std::ceil(ms / period)); }

inline double SnapToQuadrant(double value) {
  const double nearest = std::round(value);
  return std::abs(value - nearest) < kNegligible ? nearest : value;
}

// Exactly 0 or +-1 at the quadrant angles.
inline double SnapSin(double angle) { return SnapToQuadrant(std::sin(angle)); }
inline double SnapCos(double angle) { return SnapToQuadrant(std::cos(angle)); }

template <class... Values>
bool AreFinite(Values... values) {
  return (std::isfinite(values) && ...);
}

inline bool AllFinite(const double* values, int count) {
  return std::all_of(values, values + count, [](double value) { return std::isfinite(value); });
}

}  // namespace motion
