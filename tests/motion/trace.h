// Judging a motion by what the motors did: the fixture records their positions at every tick, and a trace measures
// paths, speeds and jerks from those samples alone.
#pragma once

#include <numbers>

#include "tests/motion/machine.h"

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kPulse = 1 / kPulsesPerUnit;
// How far whole pulses on three axes may lie from the true path, and a speed measured by them from the true speed.
inline constexpr double kOnPath = 1.8 * kPulse;
inline constexpr double kSpeedNoise = kOnPath * 1000 / kPeriod;
// The default ramps of 300 ms.
inline constexpr int kRampTicks = 62;

// The motors of card 0 at every tick, in units. Speeds are in units/s, measured in x, y, z.
struct Trace : std::vector<Point> {
  // From the last sample before anything moved to the first after everything has.
  Trace Moving() const;
  int Ticks() const { return static_cast<int>(Moving().size()) - 1; }
  // Those that satisfy a condition, which should hold over one stretch.
  Trace Where(const std::function<bool(const Point&)>& condition) const;
  Trace Axis(int axis) const;  // that axis alone, as x

  double Most(const std::function<double(const Point&)>& measure) const;
  double Least(const std::function<double(const Point&)>& measure) const;
  double Most(int axis) const;
  double Least(int axis) const;
  double TopSpeed() const;
  double LowestSpeed() const;
  // The most by which an axis's pulses changed from one tick to the next. An S ramp of 300 ms to a speed of 50 takes
  // 6, and rounding adds up to 2.
  int Kick() const;

 private:
  std::vector<double> Speeds() const;
};

inline constexpr int kRampKick = 8;

// To the pulse.
testing::Matcher<const Trace&> EndsAt(const Point& point);

class Traced : public Machine {
 protected:
  // One 6-axis card, at a period of that many ms.
  static void Start(double period = 5);
  // Gives group 0 this position once it has stopped, and begins a new trace there.
  static void StandAt(const Point& position = {});
  static void SetRampTicks(int acc, int dec, uint16_t group = 0);

  // All that was recorded since the last trace was taken.
  static Trace TakeTrace();
  static void RunToStatus(int status, uint16_t group = 0);
  static Trace RunToStop(uint16_t group = 0);
  // Holds group 0 after that many ticks, and returns when it stands.
  static void HoldAfter(int ticks);
};
