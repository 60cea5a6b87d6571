// The pulse generators of homing, as pure arithmetic: a steady pace, open-ended travel, and a move by a known distance.
// Speeds are in pulses a tick.
#pragma once

#include <cstdint>

namespace motion::homing {

// Whole pulses at a steady speed, one tick after the other. From a pulse a tick on, each tick has the speed's whole
// pulses. Below that the fraction is carried: after n ticks the pulses are those of n ticks at the speed, so no error
// adds up, no tick has more than one pulse and any speed above 0 gets on.
class SteadyPace {
 public:
  SteadyPace() = default;
  explicit SteadyPace(double speed) : speed_(speed) {}

  int32_t Next();

 private:
  double speed_ = 0;
  int64_t ticks_ = 0, pulses_ = 0;  // since the speed was taken
};

// Travel with linear ramps over the ticks asked. A ramp takes its ticks whatever the speed, but each of its steps is a
// pulse a tick or more: a speed of fewer pulses a tick than the ramp has ticks ramps in a tick for each pulse, and one
// below a pulse a tick, whose pulses come one at a time, has no ramp.
class TravelRamp {
 public:
  TravelRamp() = default;
  TravelRamp(int32_t upTicks, int32_t downTicks) : upTicks_(upTicks), downTicks_(downTicks) {}

  // The ticks of the ramps of that speed.
  int32_t UpTicksAt(double speed) const;
  int32_t DownTicksAt(double speed) const;

  // From rest the axis accelerates; on its way it takes the new speed at once.
  void Run(int direction, double speed);
  // Calling it again changes nothing.
  void Decelerate();
  void Halt() { stage_ = Stage::kStopped; }

  // The next tick's pulses.
  int32_t Next();

  bool IsStopped() const { return stage_ == Stage::kStopped; }
  // Below a pulse a tick, where there is no ramp, the empty ticks go out as commands too: the FIFO, which takes one a
  // period, then keeps the pace.
  bool KeepsPace() const { return !IsStopped() && speed_ < 1; }
  int Direction() const { return direction_; }

 private:
  enum class Stage { kMoving, kDecelerating, kStopped };

  int32_t upTicks_ = 0, downTicks_ = 0;
  Stage stage_ = Stage::kStopped;
  int direction_ = 1;
  double speed_ = 0;
  int32_t level_ = 0, levels_ = 0;  // the axis has level_ / levels_ of its speed
  SteadyPace pace_;                 // at the full speed
};

// An even move at half the given speed, averaged over `rampTicks`. The pulses add up to the distance exactly.
class OffsetMove {
 public:
  OffsetMove() = default;
  OffsetMove(int32_t distance, double speed, int32_t rampTicks);

  // Gives up the rest of the distance; the average still runs down.
  void CutShort();

  // The next tick's pulses.
  int32_t SmoothHomePulses();

  bool IsDone() const { return sum_ == EvenPosition(lastTick_) * window_; }

 private:
  int64_t EvenPosition(int64_t tick) const;

  int64_t distance_ = 0;
  int64_t ticks_ = 1;     // of the even move
  int64_t lastTick_ = 0;  // at which it ends
  int64_t window_ = 1;
  int64_t tick_ = 0;
  int64_t sum_ = 0;  // of the even move's positions in the window
};

}  // namespace motion::homing
