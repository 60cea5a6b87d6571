// Positions and origins, mirrors, jogging, dry runs and pitch-error compensation.
#include <cmath>

#include "tests/motion/running.h"

namespace {

using testing::ElementsAre;

class Positions : public Running {
 protected:
  void GoTo(double x) {
    EXPECT_GE(KOR_LineX(x, 0), 0);
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  }

  static double OutputX() {
    double x = NAN;
    EXPECT_EQ(KOR_GetCurPos(&x, nullptr, nullptr, nullptr, nullptr, nullptr, 0), KOR_OK);
    return x;
  }

  static void StartWithMirror(double period = 5) {
    KOR_CreateGroup(0, 1, -1, -1, -1, -1, 0);
    KOR_SetMirrorAxis(4, -1, -1, -1, -1, -1, 0);
    SetMechanics(4, [](_MAC_PARAM& m) { m.direction = 1; });
    StartWithShortRamps(period);
  }
};

TEST_F(Positions, AReversedMotorCountsBackwardInPulsesOnly) {
  SetMechanics(0, [](_MAC_PARAM& m) { m.direction = 1; });
  StartWithShortRamps();
  KOR_LineX(100, 0);
  Step(150);
  EXPECT_NEAR(RefPos()[0] - OutputX(), 60 * kFullStep / kPulsesPerUnit, 0.1) << "ahead by the pulse stock";
  double planned = 0, measured = 0;
  KOR_GetSpeed(&planned, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  KOR_GetEncoderSpeed(&measured, 0, 0);
  EXPECT_NEAR(planned, 50, 0.2);
  EXPECT_NEAR(measured, 50, 0.4);
  KOR_AbortMotion(0, 0);
  RunToRest();
  EXPECT_EQ(RefPos()[0], -MotorUnits()[0]);
  GoTo(2.5);
  EXPECT_THAT((std::array{Motors()[0], PulsePos()[0], Encoder(0)}), testing::Each(-2500));
  EXPECT_EQ(OutputX(), 2.5);
}

TEST_F(Positions, ANewPositionShowsAtOnceAndMovesNothing) {
  struct Case {
    std::function<int()> define;
    int32_t pulses;
  };
  const Case cases[] = {{[] { return KOR_DefinePos(0, -7.25, 0); }, -7250},
                        {[] { return KOR_DefineOrigin(0, 0); }, 0},
                        {[] { return KOR_DefinePos(0, 1.0006, 0); }, 1001},
                        // On ISA the position comes from the tick's sample of the encoder.
                        {[] { return VCARD_MoveEncoder(0, 0, -40), Step(), KOR_DefinePosHere(0, KOR_AXIS_X); }, 2960}};
  StartWithShortRamps();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pulses);
    GoTo(3);
    const int32_t motor = Motors()[0];
    EXPECT_EQ(c.define(), KOR_OK);
    int32_t encoder = 1;
    EXPECT_EQ(KOR_GetENCValue(&encoder, 0, 0), KOR_OK);
    EXPECT_EQ(encoder, c.pulses) << "before the next tick";
    ExpectPositionsTrue({motor - c.pulses});
    KOR_LineY(RefPos()[1] + 1, 0);
    RunToRest();
    EXPECT_EQ(Motors()[0], motor);
    GoTo(3);
    EXPECT_EQ(Motors()[0], motor + 3000 - c.pulses);
  }
}

TEST_F(Positions, NothingIsRedefinedUnderAMove) {
  KOR_CreateGroup(0, 1, -1, -1, -1, -1, 0);
  StartWithShortRamps();
  EXPECT_EQ(KOR_DefineOrigin(2, 0), KOR_ERR_NO_GROUP);
  EXPECT_EQ(KOR_DefinePos(0, 3e6, 0), KOR_ERR_ARGUMENT) << "beyond the counters";
  KOR_LineX(10, 0);
  for (; Status() == KOR_STATUS_MOVING; Run(1)) {
    for (const int refused : {KOR_DefineOrigin(0, 0), KOR_DefinePos(0, 1, 0), KOR_DefinePosHere(0, KOR_AXIS_X),
                              KOR_SetMirrorAxis(3, -1, -1, -1, -1, -1, 0), KOR_JogPulse(1, 0, 0)})
      ASSERT_EQ(refused, KOR_ERR_NOT_STOPPED);
  }
  EXPECT_THAT(Motors(), ElementsAre(10'000, 0, 0, 0, 0, 0));

  // Between single blocks the group is not stopped: its next command waits in the queue.
  KOR_EnableSingleBlock(0);
  KOR_LineX(12, 0);
  KOR_LineX(14, 0);
  KOR_RunSingleBlock(0);
  ASSERT_TRUE(StepToStatus(KOR_STATUS_BLOCK_END));
  EXPECT_EQ(KOR_DefinePos(0, 1, 0), KOR_ERR_NOT_STOPPED);
  EXPECT_EQ(KOR_DefinePosHere(0, KOR_AXIS_X), KOR_ERR_NOT_STOPPED);
}

TEST_F(Positions, AMirrorKeepsInStepThroughAnAbortAndIsJoggedAlone) {
  StartWithMirror();
  KOR_LineX(100, 0);
  Step(80);
  KOR_AbortMotion(0, 0);
  RunToRest();
  Step(70);
  EXPECT_EQ(Motors()[4], -Motors()[0]);
  GoTo(2);
  EXPECT_EQ(KOR_JogMirrorPulse(30, 0, 0), KOR_OK);
  EXPECT_EQ(Status(), KOR_STATUS_MOVING);
  RunToRest();
  EXPECT_THAT(Motors(), ElementsAre(2000, 0, 0, 0, -2030, 0));
  KOR_DefineOrigin(0, 0);
  EXPECT_EQ(Encoder(4), 0);
}

class Jog : public Positions {
 protected:
  void StartWithLimits(uint16_t direction = 0) {
    SetMechanics(0, [&](_MAC_PARAM& m) { m.direction = direction, m.positiveLimit = 3.1, m.negativeLimit = -0.29; });
    StartWithShortRamps();
    KOR_SetOverTravelCheck(1, 1, 1, 1, 1, 1, 0);
  }
};

TEST_F(Jog, PulsesStopAtTheTravelLimitsAndTheKernelFollows) {
  StartWithLimits(1);
  EXPECT_EQ(KOR_JogPulse(2049, 0, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_JogPulse(1, 6, 0), KOR_ERR_NO_GROUP);
  for (const auto& [pulses, position] :
       {std::pair{2048, 2048}, {2048, 3100}, {1, 3100}, {-2048, 1052}, {0, 1052}, {-2048, -290}, {7, -283}}) {
    EXPECT_EQ(KOR_JogPulse(pulses, 0, 0), KOR_OK);
    RunToRest();
    EXPECT_EQ(-Motors()[0], position);
  }
  KOR_JogPulse(3, 0, 0);
  EXPECT_EQ(KOR_LineY(1, 0), KOR_ERR_PENDING);
  RunToRest();
  KOR_LineY(1, 0);
  RunToRest();
  EXPECT_THAT(Motors(), ElementsAre(280, 1000, 0, 0, 0, 0));
}

// Jogged pulses go out no faster than their motor turns at its top speed, 600 rpm at 10,000 pulses a turn: in each
// period at most what one period at that speed carries. The group reads moving until the last of them is out.
TEST_F(Jog, PulsesGoOutAtTheMotorsTopSpeed) {
  constexpr double kStep = 0.8192;  // of the pulse generator, in ms
  const struct {
    const char* name;
    int(MOVER_CALL* jog)(int32_t, uint8_t, uint16_t);
    int motor, sign;
  } kJogs[] = {{"own", KOR_JogPulse, 0, 1}, {"mirror", KOR_JogMirrorPulse, 4, -1}};
  for (const double period : {5.0, 1.0}) {
    SCOPED_TRACE(period);
    StartWithMirror(period);
    const auto most = static_cast<int32_t>(std::round(period / kStep) * kStep * 10'000 * 600 / 60'000);
    for (const auto& [name, jog, motor, sign] : kJogs) {
      for (const int32_t pulses : {2048, -2048}) {
        SCOPED_TRACE(testing::Message() << name << " " << pulses);
        const Pulses start = Motors();
        ASSERT_EQ(jog(pulses, 0, 0), KOR_OK);
        int periods = 0;
        for (Pulses before = start; Status() == KOR_STATUS_MOVING && periods < 1000; ++periods) {
          Step();
          EXPECT_LE(std::abs(Motors()[motor] - before[motor]), most) << periods;
          before = Motors();
        }
        EXPECT_EQ(Motors()[motor] - start[motor], sign * pulses);
      }
    }
    EXPECT_EQ(RefPos()[0], Motors()[0] / kPulsesPerUnit);
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

TEST_F(Jog, AContinuousJogEndsOnTheLimit) {
  StartWithLimits();
  GoTo(0.0007);
  KOR_JogConti(1, 20, 0, 0);
  Step(3);
  KOR_JogConti(1, 20, 0, 0);  // the key repeats
  RunToRest();
  EXPECT_EQ(Motors()[0], 3100);
  KOR_JogConti(-1, 20, 0, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], -290);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);

  KOR_DefinePos(0, 5, 0);
  KOR_JogConti(1, 20, 0, 0);
  RunToRest();
  KOR_JogPulse(10, 0, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], -290) << "from beyond the limit, neither on nor back";
  EXPECT_EQ(KOR_JogConti(0, 20, 0, 0), KOR_ERR_ARGUMENT);
}

TEST_F(Jog, WithoutLimitsItRunsUntilItIsAborted) {
  StartWithShortRamps();
  KOR_JogConti(-1, 25, 1, 0);
  Run(200);
  EXPECT_NEAR(steps_[1], -kFullStep / 2, 1);
  KOR_AbortMotionEx(100, 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_LE(watched_.largestChange, RampChange(25));
  ExpectPositionsTrue();
}

TEST_F(Jog, ADistanceLeavesTheCoordinateModeAndKeepsItsSpeed) {
  StartWithShortRamps();
  EXPECT_EQ(KOR_JogSpace(1, 100.5, 2, 0), KOR_ERR_ARGUMENT);
  for (const int index : {0, 1}) EXPECT_EQ(KOR_JogSpace(1.5, 100, 2, 0), index);
  RunToRest();
  EXPECT_THAT(Motors(), ElementsAre(0, 0, 3000, 0, 0, 0));
  EXPECT_EQ(KOR_GetCoordType(0), 1);
  EXPECT_EQ(KOR_GetPtPSpeed(0), 100);
}

using DryRun = Positions;

TEST_F(DryRun, CountsWithoutMovingAndEndsWhereTheMotorsAre) {
  StartWithMirror();
  KOR_SetTrackErrorLimit(0.01, 0, 0);
  KOR_EnableTrackError(0, KOR_AXIS_X);
  GoTo(1.0005);
  EXPECT_EQ(KOR_CheckDryRun(), 1);
  KOR_EnableDryRun();
  EXPECT_EQ(KOR_CheckDryRun(), 0);
  GoTo(9);
  EXPECT_EQ(RefPos()[0], 9);
  EXPECT_EQ(OutputX(), 9);
  KOR_LineY(100, 0);
  Step(20);
  KOR_AbortMotion(0, 0);
  RunToRest();
  KOR_DisableDryRun();
  EXPECT_THAT(Motors(), ElementsAre(1000, 0, 0, 0, -1000, 0));
  EXPECT_THAT(PulsePos(), ElementsAre(1000, 0, 0, 0, 0, 0));
  KOR_SetIncrease(0);
  GoTo(0.9995);
  EXPECT_THAT(Motors(), ElementsAre(2000, 0, 0, 0, -2000, 0)) << "even the fraction of a pulse is as it was";
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
}

TEST_F(DryRun, BeginsAndEndsAtRestAndSoDoesItsFeed) {
  StartWithShortRamps();
  KOR_SetFeedSpeed(25, 0);
  KOR_SetDryRunFeedSpeed(100, 0);
  KOR_LineX(3, 0);
  KOR_LineX(13, 0);
  Run(5);
  KOR_EnableDryRunEx(0, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], 13'000);
  EXPECT_LE(watched_.largestStep, kFullStep / 2);

  KOR_LineX(20, 0);
  KOR_LineX(1000, 0);
  Run(2);
  KOR_DisableDryRunEx(0);
  Run(30);
  EXPECT_NEAR(KOR_GetCurFeedSpeed(0), 100, 0.1);
  KOR_AbortMotion(0, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], 13'000);
  ExpectPositionsTrue();
}

TEST_F(DryRun, WithOutputMovesAtItsOwnFeedAndRestoresNothing) {
  StartWithShortRamps();
  KOR_SetDryRunFeedSpeed(100, 0);
  KOR_EnableDryRunEx(0, 1);
  GoTo(30);
  EXPECT_NEAR(watched_.largestStep, 2 * kFullStep, 10);
  KOR_DisableDryRunEx(0);
  ExpectPositionsTrue();
  Watch();
  GoTo(10);
  EXPECT_NEAR(watched_.largestStep, kFullStep, 3);
  EXPECT_EQ(Motors()[0], 10'000);
}

// Nothing holds the commands back in the FIFOs, so a tick may only count one.
TEST_F(DryRun, ASilentOneKeepsRealTime) {
  StartWithShortRamps();
  KOR_EnableDryRunEx(0, 0);
  Step();
  const auto ticksToRest = [this](int32_t* largestStep) {
    Watch();
    int ticks = 0;
    for (int32_t before = PulsePos()[0]; Status() != KOR_STATUS_STOPPED && ticks < 10'000; ++ticks) {
      Step();
      *largestStep = std::max(*largestStep, std::abs(PulsePos()[0] - before));
      before = PulsePos()[0];
    }
    return ticks;
  };
  int32_t largestStep = 0;
  ASSERT_GE(KOR_DelayMotion(1000, 0), 0);
  // The dwell, and the lingering of its last empty command.
  const int dwell = static_cast<int>(std::ceil(1000 / kPeriod));
  EXPECT_THAT(ticksToRest(&largestStep), testing::AllOf(testing::Ge(dwell), testing::Le(dwell + 3)));

  ASSERT_GE(KOR_LineX(10, 0), 0);
  const int line = static_cast<int>(std::ceil(10 * kPulsesPerUnit / kFullStep)) + kRampTicks;
  EXPECT_THAT(ticksToRest(&largestStep), testing::AllOf(testing::Ge(line), testing::Le(line + 3)));
  EXPECT_LE(largestStep, kFullStep + 1);
  EXPECT_EQ(PulsePos()[0], 10'000);
  EXPECT_EQ(Motors()[0], 0);
}

TEST_F(DryRun, EndsWhereItBeganInSimulationToo) {
  StartSimulation();
  KOR_SetAccTime(2, 0);
  KOR_SetDecTime(2, 0);
  for (const auto change : {KOR_EnableDryRun, KOR_DisableDryRun}) {
    KOR_JogSpace(0.5, 100, 0, 0);
    WaitUntil([] { return Status() == KOR_STATUS_STOPPED; });
    change();
  }
  EXPECT_EQ(PulsePos()[0], 500);
  EXPECT_EQ(RefPos()[0], 0.5);
}

// A screw whose error grows by 3 pulses from point to point, with a backlash of 20, from -10 to 15.5 units.
class Compensation : public Positions {
 protected:
  static constexpr int32_t kInterval = 100, kOrigin = 100, kBacklash = 20;

  Compensation() {
    for (int point = 0; point < KOR_COMP_POINTS; ++point) {
      table_.positive[point] = 3 * (point - kOrigin);
      table_.negative[point] = table_.positive[point] - kBacklash;
    }
  }

  void StartCompensated() {
    ASSERT_EQ(KOR_SetCompParam(&table_, 0, 0), KOR_OK);  // before the init
    StartWithShortRamps();
    ASSERT_EQ(KOR_UpdateCompParam(), KOR_OK);
  }

  _COMP_PARAM table_ = {kInterval, kOrigin, 0, {}, {}};
};

TEST_F(Compensation, OutAndBackDoesNotDrift) {
  SetMechanics(0, [](_MAC_PARAM& m) { m.direction = 1; });
  StartCompensated();
  for (int round = 0; round < 2; ++round) {
    for (const auto& [x, motor] : {std::pair{5.05, 5050 + 152},
                                   {15.5, 15'500 + 465},
                                   {2.0, 2000 + 60 - kBacklash},
                                   {-9.95, -9950 - 319},
                                   {0.0, 0}}) {
      GoTo(x);
      EXPECT_EQ(-Motors()[0], motor);
      EXPECT_EQ(RefPos()[0], x);
    }
    GoTo(18);
    EXPECT_NEAR(-Motors()[0], 18'000 + 461, 4) << "the last correction stays";
    GoTo(-1);
    GoTo(0);
    EXPECT_EQ(Motors()[0], 0);
  }
}

TEST_F(Compensation, AnAbortAnywhereFindsThePositionThatTheMotorStandsFor) {
  StartCompensated();
  KOR_SetMaxPulseStockNum(10);
  for (const int sign : {1, -1}) {
    for (const int ticks : {1, 9, 30, 44, 46, 48, 66, 68, 70, 90}) {
      SCOPED_TRACE(sign * ticks);
      KOR_LineX(100 * sign, 0);
      Step(ticks);
      KOR_AbortMotion(0, 0);
      RunToRest();
      const double pulses = RefPos()[0] * kPulsesPerUnit;
      const double correction = std::clamp(pulses, -10'000., 15'500.) * 0.03 - (sign < 0 ? kBacklash : 0);
      const bool inside = pulses > -10'000 && pulses < 15'500;
      if (ticks > 1) {
        EXPECT_NEAR(Motors()[0] - pulses, correction, inside ? 1 : 8);
      }
      GoTo(-1);
      GoTo(0);
      EXPECT_EQ(Motors()[0], 0);
    }
  }
}

// The encoder is a scale on the table, so it does not see what makes up for the screw's error.
TEST_F(Compensation, TheTrackErrorIsMeasuredWithoutIt) {
  std::copy_n(table_.positive, KOR_COMP_POINTS, table_.negative);
  StartCompensated();
  KOR_SetTrackErrorLimit(0, 0, 0);
  int32_t unseen = 0;
  for (const double x : {0.1, 15.4, 15.45, 15.5, 17.0, 3.0, -9.99, -10.0, -12.0}) {
    SCOPED_TRACE(x);
    KOR_DisableTrackError(0);
    GoTo(x);
    const int32_t correction = Motors()[0] - static_cast<int32_t>(std::lround(x * kPulsesPerUnit));
    VCARD_MoveEncoder(0, 0, std::exchange(unseen, correction) - correction);
    KOR_EnableTrackError(0, KOR_AXIS_X);
    Step();
    ASSERT_EQ(KOR_GetErrorCode(0), 0);
  }
  VCARD_MoveEncoder(0, 0, 1);
  Step();
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_TRACK_ERROR);
}

TEST_F(Compensation, ADefinedPositionAndADryRunLeaveNoCorrectionToCatchUp) {
  StartCompensated();
  KOR_DefinePos(0, 10, 0);
  KOR_EnableDryRun();
  GoTo(-5);
  KOR_DisableDryRun();
  KOR_LineY(1, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], 0);
  GoTo(11);
  EXPECT_EQ(Motors()[0], 1030);
}

TEST_F(Compensation, AStepInTheTableIsSpreadAtTheMotorsTopSpeed) {
  struct Case {
    uint16_t maxRpm;
    uint32_t pulsesPerRev;
    int32_t step;
  };
  std::fill_n(table_.positive, KOR_COMP_POINTS, 5000);
  StartCompensated();
  // The jog's pulse and the correction together make the largest step: the motor's top step in a tick, or the whole
  // of both where that is more. The second is less than a pulse a tick; the third is more than 32 bits of pulses a
  // minute.
  for (const Case c : {Case{600, 10'000, 491}, {10, 200, 1}, {6000, 1 << 23, 1 + 5000}}) {
    SetMechanics(0, [&](_MAC_PARAM& m) { m.maxRpm = c.maxRpm, m.pulsesPerRev = c.pulsesPerRev; });
    ASSERT_EQ(WhileTicking(KOR_UpdateParam), KOR_OK);
    const int32_t before = Motors()[0];
    Watch();
    KOR_DelayMotion(100, 0);
    RunToRest();
    EXPECT_EQ(watched_.largestStep, 0) << "an axis that stands is not corrected";
    ASSERT_EQ(KOR_JogPulse(1, 0, 0), KOR_OK);
    // The slow motor takes a pulse every seven periods, so its correction lasts some 35,000 of them.
    int status = KOR_STATUS_MOVING;
    for (int round = 0; round < 4 && status == KOR_STATUS_MOVING; ++round) status = RunToRest();
    EXPECT_EQ(status, KOR_STATUS_STOPPED);
    EXPECT_EQ(watched_.largestStep, c.step);
    EXPECT_EQ(Motors()[0] - before, 1 + 5000);
  }
}

// A motor slower than a pulse a period, 10 rpm at 200 pulses a turn, takes a jog, its correction and its mirror's jog
// at its own speed, not at a pulse a period. The mirror gets what its axis gets, correction included.
TEST_F(Compensation, AMotorSlowerThanAPulseAPeriodTakesItsJogAndCorrectionAtItsOwnSpeed) {
  constexpr int32_t kJog = 5, kCorrection = 30;
  constexpr double kSpeed = 10 * 200 / 60'000. * kPeriod;  // pulses a period
  std::fill_n(table_.positive, KOR_COMP_POINTS, kCorrection);
  for (const uint16_t channel : {0, 4})
    SetMechanics(channel, [](_MAC_PARAM& m) { m.maxRpm = 10, m.pulsesPerRev = 200; });
  KOR_CreateGroup(0, 1, -1, -1, -1, -1, 0);
  KOR_SetMirrorAxis(4, -1, -1, -1, -1, -1, 0);
  StartCompensated();
  const struct {
    const char* name;
    int(MOVER_CALL* jog)(int32_t, uint8_t, uint16_t);
    Pulses moved;
  } kJogs[] = {{"own", KOR_JogPulse, {kJog + kCorrection, 0, 0, 0, kJog + kCorrection, 0}},
               {"mirror", KOR_JogMirrorPulse, {0, 0, 0, 0, kJog, 0}}};
  for (const auto& [name, jog, moved] : kJogs) {
    SCOPED_TRACE(name);
    const Pulses start = Motors();
    std::array<std::vector<int>, 6> steps;
    ASSERT_EQ(jog(kJog, 0, 0), KOR_OK);
    for (Pulses before = start; Status() == KOR_STATUS_MOVING && steps[0].size() < 2000; before = Motors()) {
      Step();
      for (const int motor : {0, 4}) steps[motor].push_back(Motors()[motor] - before[motor]);
    }
    for (const int motor : {0, 4}) {
      EXPECT_EQ(Motors()[motor] - start[motor], moved[motor]) << motor;
      ExpectNoFasterThan(steps[motor], kSpeed, "motor " + std::to_string(motor));
    }
  }
}

// A rise of 5000 pulses over one interval, halfway along a line that x runs at its top speed: the correction waits for
// room below that speed, in the deceleration and after it, and the group moves until it is out.
TEST_F(Compensation, ACorrectionAndTheMotionTogetherKeepToTheMotorsTopSpeed) {
  constexpr int kRiseAt = kOrigin + 50;  // 5 units
  for (int point = 0; point < KOR_COMP_POINTS; ++point) table_.positive[point] = point > kRiseAt ? 5000 : 0;
  StartCompensated();
  KOR_SetFeedSpeed(kTopSpeed, 0);
  const auto topStep = static_cast<int32_t>(std::ceil(kTopSpeed * kPulsesPerUnit * kPeriod / 1000));
  Watch();
  EXPECT_GE(KOR_LineX(10, 0), 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_LE(watched_.largestStep, topStep);
  EXPECT_EQ(Motors()[0], 10'000 + 5000);
  EXPECT_EQ(PulsePos()[0], 10'000 + 5000);
}

// x carries the table, y is its uncompensated twin, and both make the same moves. With a slow motor the correction of a
// tick is small: trunc(kPeriod * 10'000 pulses a turn * rpm / 60'000).
class SlowCompensation : public Compensation {
 protected:
  static constexpr int32_t CorrectionPerTick(uint16_t rpm) {
    return static_cast<int32_t>(kPeriod * 10'000 * rpm / 60'000);
  }

  void StartSlow(uint16_t rpm) {
    for (const uint16_t axis : {0, 1}) SetMechanics(axis, [&](_MAC_PARAM& m) { m.maxRpm = rpm; });
    StartCompensated();
  }

  static void GoTwins(double to) { EXPECT_GE(LineXY(to, to), 0); }

  // Until the group stops. Returns the most correction of a tick: by how much x's step differed from y's.
  static int32_t RunTwinsToRest() {
    int32_t most = 0;
    for (int left = 10'000; left > 0 && Status() != KOR_STATUS_STOPPED; --left) {
      const Pulses before = Motors();
      Step();
      most = std::max(most, std::abs((Motors()[0] - before[0]) - (Motors()[1] - before[1])));
    }
    EXPECT_EQ(Status(), KOR_STATUS_STOPPED);
    return most;
  }

  // Turns x's encoder back by what x has moved beyond y since the last tick, so that it reads as a scale would.
  static void MOVER_CALL ReadXAsAScale(void*) {
    const Pulses now = Motors();
    VCARD_MoveEncoder(0, 0, (now[1] - gSeen[1]) - (now[0] - gSeen[0]));
    gSeen = now;
  }
  static inline Pulses gSeen{};
};

// A table that rises by 1000 pulses from position 0 to 100 asks for more than the motor can take up while it moves.
TEST_F(SlowCompensation, TheGroupMovesUntilTheCorrectionIsOutAndThenMovesNothingElse) {
  for (int point = kOrigin + 1; point < KOR_COMP_POINTS; ++point)
    table_.positive[point] = table_.negative[point] = 1000;
  for (int point = 0; point <= kOrigin; ++point) table_.positive[point] = table_.negative[point] = 0;
  StartSlow(5);
  GoTwins(0.1);
  EXPECT_EQ(RunTwinsToRest(), CorrectionPerTick(5));
  EXPECT_THAT(Motors(), ElementsAre(100 + 1000, 100, 0, 0, 0, 0));
  EXPECT_EQ(RefPos()[0], 0.1);

  KOR_LineY(0.3, 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_THAT(Motors(), ElementsAre(100 + 1000, 300, 0, 0, 0, 0));
}

TEST_F(SlowCompensation, APulseThatReversesTakesUpAllOfTheBacklash) {
  StartSlow(4);
  ASSERT_EQ(CorrectionPerTick(4), 3);
  ASSERT_EQ(KOR_JogPulse(-1, 0, 0), KOR_OK);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_EQ(Motors()[0], -1 - kBacklash);
  EXPECT_EQ(RefPos()[0], -0.001);
  KOR_LineY(0.1, 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_THAT(Motors(), ElementsAre(-1 - kBacklash, 100, 0, 0, 0, 0));
}

TEST_F(SlowCompensation, AReversalIsMeasuredWithTheCorrectionThatHasReachedTheMotor) {
  KOR_SetCycleInterruptRoutine(ReadXAsAScale);
  for (const uint16_t rpm : {12, 60, 600}) {
    SCOPED_TRACE(rpm);
    gSeen = {};
    StartSlow(rpm);
    KOR_SetTrackErrorLimit(0, 0, 0);
    KOR_EnableTrackError(0, KOR_AXIS_X);
    for (const double to : {0.3, 0.2, 0.25, -0.1, 0.0}) {
      GoTwins(to);
      ASSERT_EQ(RunToRest(), KOR_STATUS_STOPPED) << to;
      ASSERT_EQ(KOR_GetErrorCode(0), 0) << to;
    }
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

// An abort throws away the rest of the take-up with the rest of the move.
TEST_F(SlowCompensation, AnAbortInTheTakeUpFindsWhereTheTwinStands) {
  StartSlow(4);
  for (const int ticks : {3, 5, 7, 9, 11, 13}) {
    SCOPED_TRACE(ticks);
    GoTwins(0.1);
    RunToRest();
    GoTwins(0);
    Step(ticks);
    KOR_AbortMotion(0, 0);
    RunToRest();
    EXPECT_EQ(RefPos()[0], RefPos()[1]);
    GoTwins(0);
    RunToRest();
    EXPECT_EQ(Motors()[0], -kBacklash);
    EXPECT_EQ(Motors()[1], 0);
  }
}

TEST_F(Compensation, ANewOriginHasTheCorrectionOfItsPlace) {
  std::fill_n(table_.positive, KOR_COMP_POINTS, 30);
  std::fill_n(table_.negative, KOR_COMP_POINTS, 30);
  StartCompensated();
  for (const auto define : {+[] { return KOR_DefineOrigin(0, 0); }, +[] { return KOR_DefinePos(0, 0, 0); }}) {
    GoTo(0.2);
    const int32_t motor = Motors()[0];
    ASSERT_EQ(define(), KOR_OK);
    GoTo(0.1);
    EXPECT_EQ(Motors()[0], motor + 100);
    EXPECT_EQ(PulsePos()[0], 100 + 30);
  }
}

}  // namespace
