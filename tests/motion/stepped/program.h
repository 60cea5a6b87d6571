// Random motion programs, with an independent account of where they end and how fast they may go.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <random>
#include <unordered_map>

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

// What one motion command may do to each axis: how fast it may drive it, and how steeply its ramps change that speed.
// The speed of an axis is its leverage times the path's speed, the feed with the override and the speed ratio, which
// the library caps where the fastest axis reaches its top speed.
struct Reach {
  Point leverage{};             // of each axis: how far it moves for a unit along the path
  double feed = 0;              // units/s along the path, as queued
  double initial = 0;           // the speed at which the command may start from rest
  double mostFeed = 0;          // the path speed at which its fastest axis reaches its top speed, or the feed limit
  double ramp = 0;              // ms: the shorter of its ramps, as the library rounds it, and never less than a tick
  double decTime = 0;           // ms: the longest deceleration that the library may give it; a blend out of it lasts no
                                // longer than 5/4 of this
  double steepness = 1;         // of its steepest ramp over a linear one
  double acc = 0, dec = 0;      // ms: its ramps as set, which the library may make a tick longer, never shorter
  double radius = INFINITY;     // of its tightest curve
  bool smooth = true;           // false where the path turns on the spot, which the library does at speed
  bool curved = false;          // an arc or a custom path, into or out of which a blend is a cubic curve
  bool blendsOnItsRamp = true;  // in a blend: false for an arc, where the blend runs in the deceleration's time
  bool givesWay = true;         // to a replacement, from a path speed that the account reads
  bool replaces = false;        // the command before it
  int serial = 0;               // in the order queued: a replacement may take the index of the command that it replaces

  // What an axis may jump to from rest.
  double InitialSpeed(int axis, double topSpeed) const {
    return std::min(topSpeed, leverage[axis] * std::min(initial, mostFeed));
  }
  // The fastest that an axis runs, at a path speed `factor` times the feed.
  double Speed(int axis, double factor, double topSpeed) const {
    return std::min(topSpeed, leverage[axis] * std::min(std::max(feed * factor, initial), mostFeed));
  }
  // The shortest time in which a blend out of `before` accelerates into this: the new acceleration is held within 2/3
  // and 3/2 of the old deceleration and then evened by a tick, and into an arc it is that deceleration.
  double BlendAcceleration(const Reach& before, double period) const {
    const auto ticks = [&](double ms) { return static_cast<int64_t>(std::ceil(ms / period - 1e-9)); };
    const int64_t old = ticks(before.dec), most = old + old / 2;
    if (!blendsOnItsRamp || !before.blendsOnItsRamp) return static_cast<double>(std::max<int64_t>(old, 1)) * period;
    const int64_t held = std::clamp(ticks(acc), (2 * old + 2) / 3, most);
    return static_cast<double>(std::max<int64_t>(held == most ? held - 1 : held, 1)) * period;
  }
};

// Queues the commands of group 0.
class Program {
 public:
  static constexpr double kTopSpeed = 60;  // the group's feed limit, and the most that any axis can run
  // Positions closer than this are one point to the library.
  static constexpr double kPositionTolerance = 1e-7;

  // A gentle program leaves out the shortest ramps, the initial speeds, replacing, shapes and handwheel motion.
  Program(Dice& dice, bool gentle) : dice_(dice), gentle_(gentle) {}

  // The machine: each axis's top speed, and the period in ms.
  void Describe(const Point& topSpeeds, double period) {
    topSpeeds_ = topSpeeds;
    period_ = period;
  }

  // The command indexes run from 0 to below this; the last is kept for shapes.
  static constexpr int kIndexes = 30000, kShapeIndex = kIndexes - 1;

  // Changes some settings and queues one command. Returns its result.
  int QueueCommand();
  // A line or an arc that replaces the running command, to make it give way. Returns its result.
  int QueueReplacement();
  // A synchronised move to a known point, wherever the group is.
  int QueueAnchor();

  // The group stands with nothing queued: what the earlier commands allowed no longer counts.
  void Settle();
  void Forget() { end_.reset(); }
  void RestartAt(const Point& point) { end_ = point; }
  // A reset numbers the commands from 0 again.
  void RestartIndexes() { nextIndex_ = 0, lastWasMotion_ = false; }
  // A held command, whose path a handwheel has left, leads back along a line through all six axes.
  void LeadBack(uint32_t index);

  // Where the commands so far end, if that is known.
  const std::optional<Point>& End() const { return end_; }
  // Of the command with that index; null for one that does not move.
  const Reach* ReachOf(uint32_t index) const;
  // The shortest acceleration since the group last stood, in ms: smoothing spreads each change of speed over one.
  double ShortestAcceleration() const { return shortestAcc_; }
  // And the longest, which smoothing may take for the time over which it spreads every change.
  double LongestAcceleration() const { return longestAcc_; }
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
  // A path with these leverages, at the feed and the ramps as set. The path's speed is capped by the top speeds of the
  // axes whose leverage is `exact`; for the others it is only an upper bound.
  Reach PathReach(const Point& leverage, double radius, uint32_t exact) const;
  // A point-to-point move, whose axes run at a share of their top speeds; a synchronised one may be blended into.
  Reach PointToPointReach(bool synchronised) const;
  // The longest deceleration that the library may give a command queued now: `evened` for a line, an arc or a
  // point-to-point move, `blendedInto` for a command that a blend may take with an acceleration of its own.
  double LongestDeceleration(bool evened, bool blendedInto) const;
  // Books a command that moves by `way`.
  int Accept(int result, const Point& way, const Reach& reach);

  Dice& dice_;
  const bool gentle_;
  Point topSpeeds_{};
  double period_ = 1;
  std::optional<Point> end_ = Point{};
  double feed_ = 1, initialSpeed_ = 0;
  double accTime_ = 300, decTime_ = 300;  // ms, as set
  bool accS_ = true, decS_ = true;        // S ramps, or linear ones
  bool replacing_ = false;
  // The last command queued moved: only then does a new one replace it. Unknown, and so false, after a reset.
  bool lastWasMotion_ = false;
  double shortestAcc_ = 300, longestAcc_ = 300;
  int nextIndex_ = 0, serial_ = 0;
  std::unordered_map<uint32_t, Reach> reaches_;
  std::deque<CustomPath> paths_;
};
