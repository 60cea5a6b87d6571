// The fixture of the tests that run a machine: short ramps, and a watch on how smoothly its motors turn.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/motion/machine.h"

class Running : public Machine {
 protected:
  static constexpr int kRampTicks = 8;
  static constexpr double kFeed = 50;
  // Pulses in a tick at the feed of 50.
  static constexpr int32_t kFullStep = 246;

  // The most by which the ramps change the step of a motor from one tick to the next, at `speed` on a path of
  // `radius`; a dead stop or a jump changes it by more. An S ramp of kRampTicks to or from that speed is 1.5 times as
  // steep in its middle as its mean, speed / (kRampTicks T), and the path's curve adds speed^2 / radius. In a tick T
  // that acceleration changes the step by itself times T^2. The step is a difference of positions cut to whole pulses
  // toward zero, so its change lies less than 2 pulses from the true one, or 3 where the axis passes zero.
  static constexpr double RampChange(double speed = kFeed, double radius = INFINITY) {
    constexpr double kTick = kPeriod / 1000, kSteepness = 1.5, kWholePulses = 3;
    const double acceleration = kSteepness * speed / (kRampTicks * kTick) + speed * speed / radius;
    return acceleration * kTick * kTick * kPulsesPerUnit + kWholePulses;
  }

  // Since the last call of Watch. The steps are the pulses of any one motor in one tick.
  struct Watched {
    int ticks = 0;
    int32_t largestStep = 0, largestChange = 0;
  };

  static void StartWithShortRamps(double period = 5) {
    Start({6}, period);
    KOR_SetAccTime(kRampTicks * kPeriod, 0);
    KOR_SetDecTime(kRampTicks * kPeriod, 0);
  }

  static void SetMechanics(uint16_t channel, const std::function<void(_MAC_PARAM&)>& change) {
    _MAC_PARAM mechanics = StandardMechanics();
    change(mechanics);
    ASSERT_EQ(KOR_SetMacParam(&mechanics, channel, 0), KOR_OK);
  }

  static int LineXY(double x, double y) { return KOR_Line(x, y, 0, 0, 0, 0, 0, KOR_AXIS_X | KOR_AXIS_Y); }
  static int Status() { return KOR_GetMotionStatus(0); }
  static int ClearError() {
    return WhileTicking([] { return KOR_ClearError(0); });
  }

  static uint32_t QueuedCommands() {
    uint32_t count = 0;
    EXPECT_EQ(KOR_GetCommandCount(&count, 0), KOR_OK);
    return count;
  }

  static int32_t Encoder(uint16_t channel) {
    int32_t count = 0;
    EXPECT_EQ(WhileTicking([&] { return KOR_GetENCValue(&count, channel, 0); }), KOR_OK);
    return count;
  }

  // For standard mechanics whose origin is where the motors were at `origin`.
  static void ExpectPositionsTrue(const Pulses& origin = {}) {
    for (int axis = 0; axis < 6; ++axis) {
      const int32_t motor = Motors()[axis] - origin[axis];
      EXPECT_EQ(PulsePos()[axis], motor) << "axis " << axis;
      EXPECT_EQ(RefPos()[axis], motor / kPulsesPerUnit) << "axis " << axis;
    }
  }

  // Begins anew, with the motors at rest.
  void Watch() {
    watched_ = {};
    steps_ = {};
  }

  void Run(int ticks) {
    for (; ticks > 0; --ticks, ++watched_.ticks) {
      const Pulses before = Motors();
      Step();
      const Pulses after = Motors();
      for (int axis = 0; axis < 6; ++axis) {
        const int32_t step = after[axis] - before[axis];
        watched_.largestStep = std::max(watched_.largestStep, std::abs(step));
        watched_.largestChange = std::max(watched_.largestChange, std::abs(step - steps_[axis]));
        steps_[axis] = step;
      }
    }
  }

  // Until the group neither moves nor dwells. Returns its status then.
  int RunToRest() {
    for (int left = 10'000; left > 0 && (Status() == KOR_STATUS_MOVING || Status() == KOR_STATUS_DWELL); --left) Run(1);
    return Status();
  }

  Watched watched_;
  Pulses steps_{};  // of the last tick
};
