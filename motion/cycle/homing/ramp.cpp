#include "motion/cycle/homing/ramp.h"

#include "motion/core/numeric.h"

namespace motion::homing {

namespace {

// The even move's positions are products of its distance and a tick, in 64 bits. A move of a pulse a tick or more
// never comes near this; a slower one that would is taken as fast as it then has to be.
int64_t FitTicks(int64_t distance, int64_t ticks) {
  return std::min(ticks, std::numeric_limits<int64_t>::max() / std::max<int64_t>(distance, 1));
}

// How many ticks `distance` pulses take at `speed` pulses a tick, and at least one. From a pulse a tick on the speed
// counts in whole pulses; below that as it is, so that the move keeps within it.
int64_t TicksToCover(int64_t distance, double speed) {
  const int64_t ticks =
      speed >= 1 ? distance / Truncate(speed) : static_cast<int64_t>(std::min(std::ceil(distance / speed), 0x1p62));
  return std::max<int64_t>(ticks, 1);
}

}  // namespace

int32_t SteadyPace::Next() {
  if (speed_ >= 1) return Truncate(speed_);
  const int64_t before = pulses_;
  pulses_ = WholePulses(speed_ * static_cast<double>(++ticks_));
  return Wrap(pulses_ - before);
}

int32_t TravelRamp::UpTicksAt(double speed) const { return std::min(upTicks_, Truncate(speed)); }
int32_t TravelRamp::DownTicksAt(double speed) const { return std::min(downTicks_, Truncate(speed)); }

void TravelRamp::Run(int direction, double speed) {
  if (stage_ != Stage::kMoving) level_ = 0;
  if (stage_ != Stage::kMoving || speed != speed_) pace_ = SteadyPace(speed);
  levels_ = UpTicksAt(speed);
  stage_ = Stage::kMoving;
  direction_ = direction;
  speed_ = speed;
}

void TravelRamp::Decelerate() {
  if (stage_ != Stage::kMoving) return;
  // An axis that has not reached its speed goes down the ramp by which it came.
  if (level_ == levels_) level_ = levels_ = DownTicksAt(speed_);
  stage_ = level_ > 0 ? Stage::kDecelerating : Stage::kStopped;
}

int32_t TravelRamp::Next() {
  if (IsStopped()) return 0;
  const int32_t pulses = level_ < levels_ ? Truncate(speed_ * level_ / levels_) : pace_.Next();
  if (stage_ == Stage::kMoving) {
    level_ = std::min(level_ + 1, levels_);
  } else if (--level_ == 0) {
    stage_ = Stage::kStopped;
  }
  return direction_ * pulses;
}

OffsetMove::OffsetMove(int32_t distance, double speed, int32_t rampTicks)
    : distance_(Saturate(distance)),
      ticks_(FitTicks(std::abs(distance_), TicksToCover(2 * std::abs(distance_), speed))),
      lastTick_(ticks_),
      window_(std::max(rampTicks, 1)) {}

void OffsetMove::CutShort() { lastTick_ = std::min(lastTick_, tick_); }

int32_t OffsetMove::SmoothHomePulses() {
  const int64_t before = sum_ / window_;
  ++tick_;
  sum_ += EvenPosition(tick_) - EvenPosition(tick_ - window_);
  return Wrap(sum_ / window_ - before);
}

int64_t OffsetMove::EvenPosition(int64_t tick) const {
  return distance_ * std::clamp<int64_t>(tick, 0, lastTick_) / ticks_;
}

}  // namespace motion::homing
