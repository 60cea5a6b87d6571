// The fixture of the homing tests: axes on a track with a sensor, limit switches and index pulses.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/motion/machine.h"

namespace homing_test {

inline constexpr int kSkip = KOR_HOME_SKIP;

// The track of every axis, in pulses along its home direction.
inline constexpr int kRearLimit = -8000, kSensorFrom = 3000, kSensorTo = 4000, kFrontLimit = 8000;
inline constexpr int kFirstIndex = 700, kIndexSpacing = 2000;
inline constexpr int kIndexBeforeSensor = 2700, kIndexAfterSensor = 4700, kIndexBeforeLimit = 6700;

// Pulses a tick. The ramps have as many ticks as the lower speed has pulses.
inline constexpr int kFast = 40, kSlow = 8, kRampTicks = kSlow;

inline double UnitsPerSecond(double pulsesPerTick) { return (pulsesPerTick + 1e-6) / kPeriod; }

// Where an axis may end.
struct Span {
  int from, to;

  Span operator+(int pulses) const { return {from + pulses, to + pulses}; }
};

inline Span Exactly(int place) { return {place, place}; }
inline Span Past(int place, int speed, int least, int most) {
  return speed > 0 ? Span{place + least, place + most} : Span{place - most, place - least};
}
// A signal is acted on within two ticks. The speeds have a sign.
inline Span Halted(int place, int speed) { return Past(place, speed, 0, 2 * std::abs(speed)); }
// A stop comes after the commands in the FIFO, and the ramp.
inline Span Stopped(int place, int speed) {
  const int ramp = std::abs(speed) * (kRampTicks + 1) / 2;
  return Past(place, speed, ramp + 2 * std::abs(speed), ramp + 4 * std::abs(speed));
}

inline auto IsIn(Span span) { return testing::AllOf(testing::Ge(span.from), testing::Le(span.to)); }

inline _HOME_CONFIG_EX Config(int mode) {
  const double rampMs = (kRampTicks - 0.5) * kPeriod;
  return {static_cast<uint16_t>(mode), 0, 1,  1,   0,    0, rampMs, rampMs, UnitsPerSecond(kFast),
          UnitsPerSecond(kSlow),       0, 50, 100, 2000, 2, 4};
}

// An axis on the track. Its motor starts at 0.
struct Track {
  int channel = 0;
  int start = 0;
  int sign = 1;  // of the motor's pulses in the home direction
  int card = 0;

  int ToMotor(int place) const { return (place - start) * sign; }
  int Place() const { return VCARD_GetMotorPosition(card, channel) * sign + start; }

  void Build() const {
    const auto between = [this](auto set, int a, int b) {
      set(card, channel, std::min(ToMotor(a), ToMotor(b)), std::max(ToMotor(a), ToMotor(b)));
    };
    between(VCARD_SetHomeSensor, kSensorFrom, kSensorTo);
    between(VCARD_SetLimitSwitches, kRearLimit, kFrontLimit);
    VCARD_SetIndexPulses(card, channel, ToMotor(kFirstIndex), kIndexSpacing);
  }
};

class Homing : public Machine {
 protected:
  Homing() {
    _MAC_PARAM mechanics = StandardMechanics();
    mechanics.positiveSwitch = mechanics.negativeSwitch = KOR_SWITCH_ACTIVE_HIGH;
    const _HOME_CONFIG_EX config = Config(3);
    for (const uint16_t card : {0, 1}) {
      for (uint16_t channel = 0; channel < 6; ++channel) {
        KOR_SetMacParam(&mechanics, channel, card);
        KOR_SetHomeConfigEx(&config, channel, card);
      }
    }
  }

  static Track Lay(const _HOME_CONFIG_EX& config, Track track = {}) {
    EXPECT_EQ(KOR_SetHomeConfigEx(&config, track.channel, track.card), KOR_OK);
    track.Build();
    return track;
  }

  // For a run that goes farther than the switches would let it.
  static void RemoveLimitSwitches(const Track& track) {
    VCARD_SetLimitSwitches(track.card, track.channel, INT32_MIN, INT32_MAX);
  }

  static void Reverse(uint16_t channel) {
    _MAC_PARAM mechanics = StandardMechanics();
    mechanics.direction = 1;
    KOR_SetMacParam(&mechanics, channel, 0);
  }

  // The orders of the first channels; the others do not home.
  static int Request(std::vector<int> orders = {0}, uint16_t card = 0) {
    orders.resize(6, kSkip);
    return KOR_Home(orders[0], orders[1], orders[2], orders[3], orders[4], orders[5], card);
  }

  static bool IsOver() { return KOR_GetGoHomeStatus() == 1; }
  static bool StepToEnd() { return StepUntil(IsOver, 20'000); }

  static void Home(const std::vector<int>& orders = {0}, uint16_t card = 0) {
    ASSERT_EQ(Request(orders, card), KOR_OK);
    StepToEnd();
  }

  // Starts a run, and leaves it with channel 0 at full speed.
  static void SetOut(const std::vector<int>& orders = {0}) {
    ASSERT_EQ(Request(orders), KOR_OK);
    Step(3 * kRampTicks);
    ASSERT_GT(Motors()[0], kFast);
  }

  // The pulses of channel 0 in each tick up to the end of the run.
  static std::vector<int> TraceToEnd() {
    std::vector<int> pulses;
    int before = Motors()[0];
    StepUntil([&] {
      pulses.push_back(Motors()[0] - before);
      before = Motors()[0];
      return IsOver();
    });
    return pulses;
  }

  // The kernel and the output stage both take `origin` for x = 0: a line neither jumps nor misses its end.
  static void ExpectOriginAt(int origin) {
    ASSERT_TRUE(StepToStop());
    EXPECT_EQ(PulsePos()[0], Motors()[0] - origin);
    EXPECT_DOUBLE_EQ(RefPos()[0], (Motors()[0] - origin) / kPulsesPerUnit);
    const int before = Motors()[0];
    ASSERT_GE(KOR_LineX(RefPos()[0] - 1, 0), 0);
    StepUntil([&] {
      EXPECT_THAT(Motors()[0], IsIn({before - 1000, before}));
      return KOR_GetMotionStatus(0) == KOR_STATUS_STOPPED;
    });
    EXPECT_EQ(Motors()[0], before - 1000);
  }

  static void ExpectStandstill() {
    const Pulses before = Motors();
    Step(20);
    EXPECT_EQ(Motors(), before);
  }
};

}  // namespace homing_test
