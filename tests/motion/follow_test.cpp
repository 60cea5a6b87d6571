// Motion that follows something else: a handwheel, or the spindle. Group 0 has x, y and z; channel 3 is the wheel or
// the spindle, and the x axis of group 1.
#include <cmath>

#include "tests/motion/trace.h"

namespace {

constexpr int kLeader = 3;
constexpr int kChannels = 6;

class Following : public Traced {
 protected:
  static void Start(double period = 5) {
    KOR_CreateGroup(0, 1, 2, -1, -1, -1, 0);
    KOR_CreateGroup(kLeader, -1, -1, -1, -1, -1, 0);
    Traced::Start(period);
  }

  // Turns the encoder evenly.
  static void Turn(int counts, int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
      VCARD_MoveEncoder(0, kLeader, counts / ticks);
      Step();
    }
  }
};

class Handwheel : public Following {
 protected:
  // A unit of the wheel, 1000 counts, moves the group by 2.
  static void Engage(int(MOVER_CALL* axes)(uint16_t)) {
    EXPECT_EQ(KOR_SetMpgChannel(0, kLeader, 0), 1);
    EXPECT_EQ(KOR_SetMpgChannel(0, kLeader + 1, 0), KOR_ERR_ARGUMENT);  // no group has it: nothing changes
    EXPECT_EQ(KOR_SetMpgChannel(0, 1, 0), KOR_ERR_ARGUMENT) << "the group's own axis";
    KOR_SetFeedSpeed(2, 0);
    KOR_SetMpgAccTime(10 * kPeriod, 0);
    KOR_EnableMpg(0);
    EXPECT_GT(axes(0), 0);
    Step(2);
  }
  static void TurnAndSettle(int counts) {
    Turn(counts, 10);
    Step(24);
  }
};

TEST_F(Handwheel, MovesItsAxesWithTheWheelInBothDirections) {
  Start();
  VCARD_MoveEncoder(0, kLeader, 12345);  // before it counts
  Engage(KOR_MpgY);
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_HANDWHEEL);
  EXPECT_EQ(KOR_GetMaxPulseStockNum(), 5);
  TurnAndSettle(1000);
  EXPECT_THAT(TakeTrace(), EndsAt({0, 2}));
  TurnAndSettle(-2500);
  const Trace back = TakeTrace();
  EXPECT_THAT(back, EndsAt({0, -3}));
  EXPECT_NEAR(back.Kick(), 50, 1) << "500 pulses a tick, reached over 10 ticks";

  EXPECT_EQ(KOR_Mpg(0, 0), 0);
  RunToStop();
  Engage(KOR_MpgZX);
  TurnAndSettle(1000);
  EXPECT_THAT(TakeTrace(), EndsAt({1.414, -3, 1.414}));
}

// A channel above the card's names no handwheel: the next handwheel motion follows none, until one is named again.
TEST_F(Handwheel, ALetGoWheelMovesNothing) {
  Start();
  ASSERT_EQ(KOR_SetMirrorAxis(kLeader + 2, -1, -1, -1, -1, -1, 1), 0);
  EXPECT_EQ(KOR_SetMpgChannel(0, kLeader + 2, 0), KOR_ERR_ARGUMENT) << "a mirror counts nothing of its own";
  Engage(KOR_MpgY);
  EXPECT_EQ(KOR_SetMpgChannel(0, kChannels, 0), KOR_ERR_ARGUMENT);
  const auto follow = [] {
    KOR_Mpg(0, 0);
    RunToStop();
    KOR_MpgY(0);
    Step(2);
    TurnAndSettle(1000);
  };
  follow();
  EXPECT_THAT(TakeTrace(), EndsAt({0, 0}));
  EXPECT_EQ(KOR_SetMpgChannel(0, kLeader, 0), 1);
  follow();
  EXPECT_THAT(TakeTrace(), EndsAt({0, 2}));
}

// A ramped abort stops following the wheel, and the motion comes to rest over the wheel's smoothing of 10 ticks.
TEST_F(Handwheel, ARampedAbortBringsTheMotionToRestOverItsSmoothing) {
  Start();
  Engage(KOR_MpgY);
  Turn(6000, 30);  // 400 pulses a tick, reached over the smoothing too
  EXPECT_EQ(KOR_AbortMotionEx(1000, 0), KOR_OK);
  Turn(2000, 10);  // no longer followed
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), 400 / 10 + 1);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  double y = 0;
  KOR_GetCurPos(nullptr, &y, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_NEAR(trace.back()[1], y, kPulse) << "the motor stands where the library says";
  EXPECT_GT(y, 12 - kPulse) << "nothing was thrown away";
}

// However fast the wheel turns, z runs no faster than its top speed of 100 units/s, and ramps no faster than the
// smoothing lets it. It lags the wheel by at most what that speed covers in the deceleration time, and lets the rest
// go: so it stops within that time and the smoothing once the wheel stands.
TEST_F(Handwheel, FollowsNoFasterThanItsAxisCanAndStopsSoonAfterTheWheel) {
  constexpr double kStep = 0.8192;  // of the pulse generator, in ms
  constexpr int kLagTicks = 20;
  constexpr int kStock = 5;  // commands in the FIFO, in handwheel mode
  const struct {
    double period, smoothing;  // ms
    int counts, ticks;         // the wheel's, in each of that many ticks: 1,000 counts move z by 2
  } kCases[] = {
      {5, 50, 1000, 20}, {5, 5, 20'000, 1}, {5, 50, 196, 20}, {1, 50, 1000, 20}, {1, 5, 20'000, 1}, {1, 50, 32, 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.period << " ms, " << c.smoothing << " ms, " << c.counts << " x " << c.ticks);
    Start(c.period);
    const double tick = std::round(c.period / kStep) * kStep;
    const int smoothingTicks = static_cast<int>(std::ceil(c.smoothing / tick));
    const double top = kTopSpeed * tick;  // pulses in a period
    KOR_SetMpgChannel(0, kLeader, 0);
    KOR_SetFeedSpeed(2, 0);
    KOR_SetMpgAccTime(c.smoothing, 0);
    KOR_SetMpgDecTime((kLagTicks - 0.5) * tick, 0);
    KOR_EnableMpg(0);
    KOR_MpgZ(0);
    Step(2);
    TakeTrace();
    Turn(c.counts * c.ticks, c.ticks);
    Step(4 * (kLagTicks + smoothingTicks + kStock));  // long enough to see one that runs on
    const Trace trace = TakeTrace().Axis(2);

    int lastMove = 0;
    for (int at = 1; at < static_cast<int>(trace.size()); ++at) {
      const long step = std::lround(std::abs(trace[at][0] - trace[at - 1][0]) * kPulsesPerUnit);
      EXPECT_LE(step, std::ceil(top)) << at;
      if (step > 0) lastMove = at;
    }
    // The average of whole pulses over the smoothing, and the rounding of the pulses.
    EXPECT_LE(trace.Kick(), std::ceil(top) / smoothingTicks + 2);
    EXPECT_LE(lastMove - c.ticks, kLagTicks + smoothingTicks + kStock + 1) << "runs on";
    // All of a wheel that z can follow. Of a faster one, what z covers at its top speed while the wheel turns and in
    // the lag after, to which the steps that fill the FIFO ahead of the motor may add.
    const double wheel = 2 * c.counts * c.ticks, end = trace.back()[0] * kPulsesPerUnit;
    EXPECT_GE(end, std::min(wheel, (c.ticks + kLagTicks) * top) - 1);
    EXPECT_LE(end, std::min(wheel, (c.ticks + kLagTicks + kStock) * top) + 1);
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

TEST_F(Handwheel, EachShortFormNamesItsAxes) {
  Start();
  for (const auto& [form, mask] : {std::pair{&KOR_MpgX, 1},
                                   {KOR_MpgY, 2},
                                   {KOR_MpgZ, 4},
                                   {KOR_MpgU, 8},
                                   {KOR_MpgV, 16},
                                   {KOR_MpgW, 32},
                                   {KOR_MpgXY, 3},
                                   {KOR_MpgYZ, 6},
                                   {KOR_MpgZX, 5}}) {
    EXPECT_EQ(form(0), mask);
  }
  KOR_CloseSystem();
  EXPECT_EQ(KOR_MpgX(0), KOR_ERR_NOT_RUNNING);
  EXPECT_EQ(KOR_AbortMpg(0), KOR_ERR_NO_GROUP);
}

// However it ends, the motion comes to rest over the wheel's smoothing of 10 ticks where the wheel put it.
TEST_F(Handwheel, EndsOverItsSmoothingAndLeavesThePositionTrue) {
  Start();
  KOR_SetInPosTolerance(0, 0, 0, 0, 0, 0, 0);
  KOR_EnableInPos(0, KOR_AXIS_ALL);
  RunToStop();
  for (const auto& end : std::initializer_list<std::function<int()>>{
           [] { return KOR_Mpg(0, 0); }, [] { return KOR_AbortMpg(0); }, [] { return KOR_DisableMpg(0); }}) {
    Engage(KOR_MpgX);
    Turn(2000, 20);  // 200 pulses a tick
    end();
    const Trace stop = RunToStop();
    EXPECT_LE(stop.Kick(), 200 / 10 + 1);
    EXPECT_EQ(stop.back()[0], 4) << "nothing was thrown away";
    EXPECT_EQ(RefPos()[0], stop.back()[0]);
    KOR_DisableMpg(0);
    KOR_SetFeedSpeed(50, 0);
    KOR_LineX(0, 0);
    const Trace trace = RunToStop();
    EXPECT_LE(trace.Kick(), kRampKick);
    EXPECT_THAT(trace, EndsAt({}));
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
  }
}

TEST_F(Handwheel, ARequestOutsideItsModeDisturbsNothing) {
  Start();
  KOR_SetMpgChannel(0, kLeader, 0);
  KOR_LineX(30, 0);
  Step(50);
  KOR_MpgY(0);
  Turn(100, 10);
  KOR_Mpg(0, 0);
  Step(10);
  KOR_AbortMpg(0);
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_THAT(trace, EndsAt({30}));
}

TEST_F(Handwheel, ItsAbortDropsAHeldCommandAlsoOutsideItsMode) {
  Start();
  KOR_LineX(30, 0);
  KOR_LineY(30, 0);
  HoldAfter(50);
  const Point heldAt = TakeTrace().back();
  EXPECT_EQ(KOR_AbortMpg(0), 0);
  RunToStop();
  KOR_ContiMotion(0);
  Step(100);
  const Trace trace = RunToStop();
  EXPECT_EQ(trace.Ticks(), 0);
  EXPECT_THAT(trace, EndsAt(heldAt));
  EXPECT_GT(heldAt[0], 0);
  EXPECT_LT(heldAt[0], 30);
}

TEST_F(Handwheel, AHeldCommandGoesOnFromWhereTheWheelLeftTheGroup) {
  const struct {
    std::function<int()> queue;
    Point end;
  } commands[] = {
      {[] { return KOR_Line(60, 0, 0, 0, 0, 0, 0, KOR_AXIS_ALL); }, {60}},
      {[] { return KOR_PtPX(60, 0); }, {60, 0, 2}},
      {[] { return KOR_ArcXY(30, 10, 60, 0, 0); }, {60}},
  };
  Start();
  for (const auto& command : commands) {
    SCOPED_TRACE(&command - commands);
    StandAt();
    KOR_SetFeedSpeed(50, 0);
    command.queue();
    HoldAfter(50);
    Engage(KOR_MpgZ);
    TurnAndSettle(1000);
    KOR_Mpg(0, 0);
    KOR_DisableMpg(0);
    RunToStatus(KOR_STATUS_HELD);
    EXPECT_EQ(TakeTrace().back()[2], 2);
    KOR_ContiMotion(0);
    const Trace trace = RunToStop();
    EXPECT_LE(trace.Kick(), 10);
    EXPECT_THAT(trace, EndsAt(command.end));
  }
}

// A line's feed is measured in x, y, z; from where the wheel has left x it would drive u far faster than its feed.
TEST_F(Handwheel, AHeldLineLeadsBackToWhereItWasHeld) {
  constexpr int kU = 5;  // its channel, which the handwheel fixture leaves to no group
  KOR_CreateGroup(0, 1, 2, kU, -1, -1, 0);
  KOR_CreateGroup(kLeader, -1, -1, -1, -1, -1, 0);
  Traced::Start();
  SetRampTicks(8, 8);
  KOR_SetFeedSpeed(50, 0);
  KOR_Line(40, 0, 0, 40, 0, 0, 0, KOR_AXIS_X | KOR_AXIS_U);
  HoldAfter(40);
  const double heldAt = MotorUnits()[0];
  ASSERT_LT(heldAt, 20);
  Engage(KOR_MpgX);
  Turn(7500, 50);  // x by 15
  Step(24);
  KOR_Mpg(0, 0);
  KOR_DisableMpg(0);
  RunToStatus(KOR_STATUS_HELD);
  EXPECT_NEAR(TakeTrace().back()[0], heldAt + 15, kPulse);
  KOR_ContiMotion(0);
  const Trace trace = RunToStop();
  EXPECT_NEAR(trace.Least(0), heldAt, kPulse);
  EXPECT_LE(trace.Axis(kU).TopSpeed(), 50 + kSpeedNoise);
  EXPECT_THAT(trace, EndsAt({40, 0, 0, 0, 0, 40}));
}

class SpindleFeed : public Following {
 protected:
  static void Start() {
    Following::Start();
    EXPECT_EQ(KOR_SetSpindleChannel(kLeader, 0), 1);
    EXPECT_EQ(KOR_SetSpindleChannel(kLeader + 1, 0), KOR_ERR_ARGUMENT);  // no group has it: nothing changes
    KOR_SetFeedSpeed(40, 1);
    KOR_SetFeedSpeed(10, 0);
    SetRampTicks(10, 10);
    KOR_EnableThreading(0);
  }

  // By how much x's lead over its share of the spindle's travel varies, while x is between 2 and 28.
  static double PitchError(const Trace& trace, double share) {
    const Trace cut = trace.Where([](const Point& p) { return p[0] > 2 && p[0] < 28; });
    const auto lead = [&](const Point& p) { return p[0] - share * std::abs(p[kLeader]); };
    return cut.Most(lead) - cut.Least(lead);
  }
};

TEST_F(SpindleFeed, AThreadKeepsItsPitchAtTheMotors) {
  for (const uint32_t mode : {KOR_SPINDLE_FEED_COMMANDED, KOR_SPINDLE_FEED_ENCODER}) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << mode << " " << reversed);
      _MAC_PARAM spindle = StandardMechanics();
      spindle.direction = reversed;
      KOR_SetMacParam(&spindle, kLeader, 0);
      Start();
      KOR_SetSpeedRefSpindle(0, 0);
      KOR_EnableFeedbySpindle(mode, 0);
      KOR_LineX(mode == KOR_SPINDLE_FEED_COMMANDED ? 1e4 : -1e4, 1);
      Step(200);
      KOR_Line(30, 15, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
      Step(250);
      KOR_HoldMotion(1, 0);
      RunToStatus(KOR_STATUS_HELD, 1);
      Step(32);
      const Pulses stopped = Motors();
      Step(32);
      EXPECT_EQ(Motors(), stopped);
      KOR_ContiMotion(1);
      const Trace trace = RunToStop();
      EXPECT_LE(PitchError(trace.Where([](const Point& p) { return p[0] < 10; }), 10 / 40.0), 2 * kPulse);
      // Smoothing lags by half of its 10 ticks at full speed, 0.05 units each, and not at all at rest.
      EXPECT_LT(PitchError(trace, 10 / 40.0), 0.35);
      EXPECT_NEAR(trace.Axis(0).TopSpeed(), 10, kSpeedNoise);
      EXPECT_LE(trace.Axis(0).Kick(), kRampKick);
      EXPECT_EQ(trace.back()[0], 30);
      KOR_CloseSystem();
      VCARD_RemoveAll();
    }
  }
}

TEST_F(SpindleFeed, APathThatStartsWithTheSpindleFollowsAllOfItsTravel) {
  Start();
  KOR_EnableFeedbySpindle(KOR_SPINDLE_FEED_COMMANDED, 0);
  KOR_SetFeedSpeed(100 / (600 * kPeriod / 1000), 1);  // a whole number of ticks, so that it is the planned speed
  KOR_SetFeedSpeed(KOR_GetFeedSpeed(1) / 4, 0);
  KOR_LineX(30, 0);
  KOR_LineX(100, 1);
  RunToStatus(KOR_STATUS_STOPPED, 1);
  Step(32);
  EXPECT_NEAR(Motors()[0], 25'000, 50);
}

TEST_F(SpindleFeed, ADwellOfTheSpindleLeavesTheThreadWhole) {
  Start();
  SetRampTicks(0, 0);
  KOR_EnableFeedbySpindle(KOR_SPINDLE_FEED_COMMANDED, 0);
  KOR_LineX(40, 0);
  KOR_LineX(60, 1);
  KOR_DelayMotion(150, 1);
  KOR_LineX(120, 1);
  const Trace trace = RunToStop(1);
  EXPECT_LT(PitchError(trace, trace.back()[0] / 120), 0.06) << "one tick";
}

TEST_F(SpindleFeed, TheEncoderModeFollowsASpindleThatSlipsOrTurnsBack) {
  Start();
  KOR_LineX(100, 1);  // gives the planned speed
  RunToStop(1);
  KOR_EnableFeedbySpindle(KOR_SPINDLE_FEED_ENCODER, 0);
  KOR_LineX(30, 0);
  Step(10);
  for (const auto& [counts, x] : {std::pair{8000, 2.0}, {-4000, 1.0}}) {
    Turn(counts, 40);
    Step(16);
    EXPECT_NEAR(MotorUnits()[0], x, 0.005);
  }
}

TEST_F(SpindleFeed, TheSpindleSlowsDownForAConstantSurfaceSpeed) {
  Start();
  KOR_SetSpeedRefSpindle(0, 0);
  KOR_EnableConstantVelocity(1);
  KOR_EnableFeedtoSpindle(1, 1, 1);
  KOR_LineX(1e4, 1);
  KOR_SetFeedSpeed(100, 0);
  // A turn is 10 units of the spindle. Below a circumference of 10 it has its programmed speed.
  for (const double x : {0, 4, 9}) {
    KOR_LineX(x, 0);
    Step(200);
    TakeTrace();
    Step(20);
    EXPECT_NEAR(TakeTrace().Axis(kLeader).TopSpeed(), 40 * std::min(10 / (2 * kPi * (x + 1)), 1.0), kSpeedNoise) << x;
  }
}

TEST_F(SpindleFeed, TheVoltageFollowsTheSpeedAndHasNoSpikeAfterADwellOrAnAbort) {
  Start();
  EXPECT_EQ(KOR_SetSpindleMode(1, 10, 0.5), 1);
  const auto highestVoltage = [] {
    double most = 0;
    StepUntil([&] {
      most = std::max(most, std::abs(VCARD_GetAnalogOutput(0, kLeader)));
      return KOR_GetMotionStatus(1) == KOR_STATUS_STOPPED;
    });
    return most;
  };
  KOR_LineX(20, 1);
  KOR_DelayMotion(20, 1);
  KOR_LineX(40, 1);
  EXPECT_NEAR(highestVoltage(), 10 * 40 / kTopSpeed, 0.05);
  EXPECT_EQ(VCARD_GetAnalogOutput(0, kLeader), 0) << "the minimum is for a spindle that turns";

  KOR_LineX(1000, 1);
  Step(100);
  KOR_AbortMotion(1, 0);
  RunToStop(1);
  EXPECT_EQ(VCARD_GetAnalogOutput(0, kLeader), 0) << "the spindle stops too";
  KOR_LineX(40, 1);
  EXPECT_NEAR(highestVoltage(), 10 * 40 / kTopSpeed, 0.05);

  KOR_LineX(1000, 1);
  Step(100);
  EXPECT_GT(VCARD_GetAnalogOutput(0, kLeader), 1);
  EXPECT_EQ(KOR_SetSpindleMode(0, 10, 0.5), 1);
  Step(10);
  EXPECT_EQ(VCARD_GetAnalogOutput(0, kLeader), 0) << "nothing else sets the voltage of an open loop";
}

// Without threading the FIFO holds its stock of commands, and the voltage must wait for the motor as they do. A
// pulse a tick is 1000 * 60 / (kPeriod * 10'000) rpm, of 600 for 10 V.
TEST_F(Following, TheSpindleVoltageIsThatOfTheStepItsMotorTakes) {
  constexpr double kVoltsPerStep = 1000 * 60 / (kPeriod * 10'000) / 600 * 10;
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    _MAC_PARAM spindle = StandardMechanics();
    spindle.direction = reversed;
    KOR_SetMacParam(&spindle, kLeader, 0);
    Start();
    KOR_SetSpindleChannel(kLeader, 0);
    EXPECT_EQ(KOR_SetSpindleMode(1, 10, 0), 1);
    KOR_SetFeedSpeed(40, 1);
    for (const double to : {5.0, 0.0}) {
      KOR_LineX(to, 1);
      double pulses = 0;
      for (int tick = 0; tick < 2000 && KOR_GetMotionStatus(1) != KOR_STATUS_STOPPED; ++tick) {
        const int32_t before = VCARD_GetMotorPosition(0, kLeader);
        Step();
        const double volts = VCARD_GetAnalogOutput(0, kLeader);
        const int32_t step = VCARD_GetMotorPosition(0, kLeader) - before;
        // The step is cut to whole pulses, the voltage is not.
        ASSERT_NEAR(volts / kVoltsPerStep, step, 1) << tick;
        pulses += volts / kVoltsPerStep;
      }
      EXPECT_EQ(KOR_GetMotionStatus(1), KOR_STATUS_STOPPED);
      EXPECT_EQ(VCARD_GetAnalogOutput(0, kLeader), 0);
      EXPECT_NEAR(std::abs(pulses), 5000, 1);
    }
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

// The minimum is the least voltage of a spindle that turns, with the sign of its motor.
TEST_F(Following, TheSpindlesMinimumVoltageIsForMotionAlone) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    _MAC_PARAM spindle = StandardMechanics();
    spindle.direction = reversed;
    KOR_SetMacParam(&spindle, kLeader, 0);
    Start();
    KOR_SetSpindleChannel(kLeader, 0);
    KOR_SetSpindleMode(1, 10, 0.5);
    for (const double to : {0.2, 0.0}) {
      KOR_LineX(to, 1);
      for (int tick = 0; tick < 2000 && KOR_GetMotionStatus(1) != KOR_STATUS_STOPPED; ++tick) {
        const int32_t before = VCARD_GetMotorPosition(0, kLeader);
        Step();
        const double volts = VCARD_GetAnalogOutput(0, kLeader);
        const int32_t step = VCARD_GetMotorPosition(0, kLeader) - before;
        if (step != 0) {
          ASSERT_GE(volts * step / std::abs(step), 0.5 - 1e-3) << tick;
        }
      }
      EXPECT_EQ(KOR_GetMotionStatus(1), KOR_STATUS_STOPPED);
      EXPECT_EQ(VCARD_GetAnalogOutput(0, kLeader), 0);
    }
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

}  // namespace
