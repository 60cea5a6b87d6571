#include "motion/cycle/homing/ramp.h"

#include "motion/core/numeric.h"

namespace motion::homing {

int32_t PulsesAt(double speed) { return std::max(Truncate(speed), 1); }

void TravelRamp::Run(int direction, double speed) {
  if (stage_ != Stage::kMoving) level_ = 0;
  levels_ = upTicks_;
  stage_ = Stage::kMoving;
  direction_ = direction;
  speed_ = speed;
}

void TravelRamp::Decelerate() {
  if (stage_ != Stage::kMoving) return;
  // An axis that has not reached its speed goes down the ramp by which it came.
  if (level_ == levels_) level_ = levels_ = downTicks_;
  stage_ = level_ > 0 ? Stage::kDecelerating : Stage::kStopped;
}

int32_t TravelRamp::Next() {
  if (IsStopped()) return 0;
  const int32_t pulses = level_ < levels_ ? Truncate(speed_ * level_ / levels_) : PulsesAt(speed_);
  if (stage_ == Stage::kMoving) {
    level_ = std::min(level_ + 1, levels_);
  } else if (--level_ == 0) {
    stage_ = Stage::kStopped;
  }
  return direction_ * pulses;
}

OffsetMove::OffsetMove(int32_t distance, double speed, int32_t rampTicks)
    : distance_(Saturate(distance)),
      ticks_(std::max<int64_t>(2 * std::abs(distance_) / PulsesAt(speed), 1)),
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
