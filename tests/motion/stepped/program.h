// Random motion programs, with an independent account of where they end and how fast they may go.
#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <random>

using Point = std::array<double, 6>;

// The standard library's distributions differ between implementations; a seed must mean the same everywhere.
class Dice {
 public:
  explicit Dice(uint64_t seed) : engine_(seed) {}

  double Between(double low, double high) {
    return low + (high - low) * static_cast<double>(engine_() >> 11) * 0x1p-53;
  }
  int Below(int count) { return static_cast<int>(engine_() % count); }
  bool OneIn(int count) { return Below(count) == 0; }
  double Sign() { return OneIn(2) ? 1 : -1; }
  double Pick(std::initializer_list<double> values) { return values.begin()[Below(static_cast<int>(values.size()))]; }

 private:
  std::mt19937_64 engine_;
};

// A smooth custom path: along x, with a bump in y.
struct CustomPath {
  double length, bump;
  int endCalls = 0;
};

// Queues the commands of group 0.
class Program {
 public:
  static constexpr double kTopSpeed = 60;  // of every axis, and the group's feed limit
  // Positions closer than this are one point to the library.
  static constexpr double kPositionTolerance = 1e-7;

  // A gentle program leaves out the shortest ramps, the initial speeds, replacing, shapes and handwheel motion.
  Program(Dice& dice, bool gentle) : dice_(dice), gentle_(gentle) {}

  // Changes some settings and queues one command. Returns its result.
  int QueueCommand();
  // A synchronised move to a known point, wherever the group is.
  int QueueAnchor();

  void AllowTopSpeed() { mostSpeed_ = std::max(mostSpeed_, kTopSpeed); }
  // A ramp that something else makes: a handwheel's smoothing, an abort's deceleration.
  void AllowRamp(double ms) { shortestRamp_ = std::min(shortestRamp_, ms); }
  // The group stands with nothing queued: what the earlier commands allowed no longer counts.
  void Settle();
  void Forget() { end_.reset(); }
  void RestartAt(const Point& point) { end_ = point; }

  // Where the commands so far end, if that is known.
  const std::optional<Point>& End() const { return end_; }
  // Of any axis, over the commands so far and without override.
  double MostSpeed() const { return mostSpeed_; }
  // Of the paths so far, over their feed: a helix's axes together outrun the feed along its circle.
  double MostLeverage() const { return mostLeverage_; }
  double ShortestRamp() const { return shortestRamp_; }
  // A command starts from rest at this speed at once.
  double MostInitialSpeed() const { return mostInitialSpeed_; }
  double TightestRadius() const { return tightestRadius_; }
  bool HasBlended() const { return blended_; }
  const std::deque<CustomPath>& CustomPaths() const { return paths_; }

 private:
  void ChangeSettings();
  int QueueStraight();
  int QueueCircular();
  int QueueCustom();
  int QueueShape();
  int QueueSwitch();

  // Picks the coordinate mode, and returns what to add to an offset to make it a target.
  Point PickBase(bool replaces);
  // Books a command whose axes go up to `leverage` times as fast as its feed.
  int Accept(int result, const Point& way, double leverage);

  Dice& dice_;
  const bool gentle_;
  std::optional<Point> end_ = Point{};
  double feed_ = 1, initialSpeed_ = 0;
  double accTime_ = 300, decTime_ = 300;  // ms, as set
  bool replacing_ = false, blended_ = false;
  double mostSpeed_ = 0, mostLeverage_ = 1, mostInitialSpeed_ = 0, shortestRamp_ = 300, tightestRadius_ = 1e9;
  std::deque<CustomPath> paths_;
};
