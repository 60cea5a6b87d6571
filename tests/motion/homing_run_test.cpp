// A homing run within the system: its channels and groups, what it refuses, and how it is aborted.
#include "tests/motion/homing.h"

namespace homing_test {
namespace {

// ---- Channels, groups and cards ----

TEST_F(Homing, OrderGroupsTravelOneAfterAnother) {
  Start();
  const Track late = Lay(Config(3)), near = Lay(Config(3), {1, 2000}), far = Lay(Config(4), {2, -2000});
  Lay(Config(3), {3});
  ASSERT_EQ(Request({5, 1, 1}), KOR_OK);
  StepUntil([&] { return near.Place() != near.start; });
  EXPECT_NE(far.Place(), far.start);
  StepUntil([&] { return late.Place() != late.start; });
  const Pulses atHandOver = Motors();
  StepToEnd();
  EXPECT_THAT(far.Place(), IsIn(Halted(kSensorFrom, kSlow)));
  EXPECT_THAT(late.Place(), IsIn(Stopped(kSensorFrom, kFast)));
  EXPECT_EQ(Motors(), (Pulses{late.Place(), atHandOver[1], atHandOver[2], 0, 0, 0}));
}

TEST_F(Homing, AReversedMotorKeepsDirectionAndOffset) {
  Reverse(0);
  Start();
  _HOME_CONFIG_EX config = Config(14);
  config.offset = 0.5;
  config.sensorLevel = 0;
  const Track track = Lay(config, {0, 0, -1});
  VCARD_SetHomeSensor(0, 0, track.ToMotor(kSensorFrom - 1), track.ToMotor(kRearLimit));
  Home();
  EXPECT_EQ(track.Place(), kIndexBeforeSensor + 500);
  ASSERT_GE(KOR_LineX(1, 0), 0);
  StepToStop();
  EXPECT_EQ(track.Place(), kIndexBeforeSensor + 1500);
}

TEST_F(Homing, AGantryStaysSquareAndWaitsForBothIndexes) {
  Reverse(4);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_SetMirrorAxis(4, -1, -1, -1, -1, -1, 0), 0);
  Start();
  EXPECT_EQ(Request({kSkip, kSkip, kSkip, kSkip, 0}), KOR_ERR_ARGUMENT);
  const std::pair<int, Span> cases[] = {{5, Halted(kIndexAfterSensor + 300, kSlow)}, {13, Exactly(kIndexAfterSensor)}};
  for (const auto& [mode, end] : cases) {
    const Track track = Lay(Config(mode));
    VCARD_SetIndexPulses(0, 4, -(kIndexAfterSensor + 300), 5000);
    ASSERT_EQ(Request({0, kSkip, kSkip, kSkip, 0}), KOR_OK);
    StepUntil([] { return Motors()[4] != -Motors()[0] || IsOver(); });
    EXPECT_EQ(Motors()[4], -Motors()[0]);
    EXPECT_THAT(track.Place(), IsIn(end));
  }
}

TEST_F(Homing, MeasuresHowFarAGantrysIndexesLieApart) {
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_SetMirrorAxis(1, -1, -1, -1, -1, -1, 0), 0);
  Start();
  Lay(Config(14));
  for (const int skew : {-123, 57}) {
    VCARD_SetIndexPulses(0, 1, kFirstIndex + skew, kIndexSpacing);
    Home();
    int32_t offset = 0;
    EXPECT_EQ(WhileTicking([&] { return KOR_GetENCMirrorOffset(&offset, 0, 0); }), KOR_OK);
    EXPECT_EQ(offset, skew);
  }
}

TEST_F(Homing, TheSearchForTheIndexTakesAMirrorsLatchThatTheCallerHasSetUp) {
  constexpr int kSkew = 57;
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_SetMirrorAxis(1, -1, -1, -1, -1, -1, 0), 0);
  Start();
  // Both indexes lie behind the start, so only the final pass meets them.
  const Track track = Lay(Config(0), {0, kSensorFrom - 100});
  Lay(Config(0), {1});
  VCARD_SetIndexPulses(0, 1, track.ToMotor(kIndexBeforeSensor + kSkew), kIndexSpacing);
  InRoutine([] {
    KOR_SetENCLatchSource(1 << 1, 1, 0);
    KOR_EnableENCIndexTrigger(1, 0);
  });
  Home();
  int32_t offset = 0;
  EXPECT_EQ(WhileTicking([&] { return KOR_GetENCMirrorOffset(&offset, 0, 0); }), KOR_OK);
  EXPECT_EQ(offset, kSkew);
}

TEST_F(Homing, HomesTheSecondCardWhateverTheFirstOnesIndexesDo) {
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_CreateGroup(0, 1, 2, 3, 4, 5, 1), 1);
  Start({6, 4});
  const Track tracks[] = {Lay(Config(0), {0, 0, 1, 1}), Lay(Config(0), {1, 50, 1, 1}), Lay(Config(15), {3, 0, 1, 1})};
  VCARD_SetIndexPulses(0, 0, 0, 1);
  ASSERT_EQ(WhileTicking([] { return KOR_EnableENCIndexTrigger(0, 0); }), KOR_OK);
  ASSERT_EQ(Request({0, 0, kSkip, 0, kSkip, 0}, 1), KOR_OK);  // this card has no channel 5
  StepUntil([] {
    VCARD_MoveEncoder(0, 0, 1);
    return IsOver();
  });
  EXPECT_EQ(tracks[0].Place(), kIndexBeforeSensor);
  EXPECT_EQ(tracks[1].Place(), kIndexBeforeSensor);
  EXPECT_EQ(tracks[2].Place(), kIndexBeforeLimit);
  EXPECT_EQ(Motors(0), Pulses{});
  EXPECT_EQ(PulsePos(1), Pulses{});
}

TEST_F(Homing, AChannelNeedsNoGroupAndMayGetOneOnTheWay) {
  ASSERT_EQ(KOR_CreateGroup(5, -1, -1, -1, -1, -1, 0), 0);
  Start();
  const Track joins = Lay(Config(13)), alone = Lay(Config(9), {1});
  SetOut({0, 0});
  ASSERT_EQ(KOR_CloseGroup(0), KOR_OK);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  StepToEnd();
  EXPECT_THAT(alone.Place(), IsIn(Halted(kFrontLimit, kFast)));
  EXPECT_EQ(joins.Place(), kIndexAfterSensor);
  ExpectOriginAt(kIndexAfterSensor);
}

// ---- Requests ----

TEST_F(Homing, RefusesWhatItCannotDo) {
  EXPECT_EQ(Request(), KOR_ERR_NOT_RUNNING);
  EXPECT_EQ(KOR_GetGoHomeStatus(), KOR_ERR_NOT_RUNNING);
  EXPECT_EQ(KOR_AbortGoHome(), KOR_ERR_NOT_RUNNING);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_CreateGroup(1, -1, -1, -1, -1, -1, 0), 1);
  Start();
  Lay(Config(3));
  EXPECT_EQ(Request({0}, 1), KOR_ERR_NOT_RUNNING);
  EXPECT_EQ(Request({0}, 12), KOR_ERR_ARGUMENT);
  EXPECT_EQ(Request({0, 6}), KOR_ERR_ARGUMENT);
  EXPECT_EQ(Request({-1}), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_GoHome(0, kSkip, kSkip, kSkip, kSkip, kSkip, 4, NAN, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_AbortGoHome(), KOR_ERR_NOT_HOMING);
  EXPECT_EQ(KOR_AbortGoHomeEx(), KOR_ERR_NOT_HOMING);

  ASSERT_GE(KOR_LineX(0.1, 1), 0);
  Step(2);
  EXPECT_EQ(KOR_Home(kSkip, 0, kSkip, kSkip, kSkip, kSkip, 0), KOR_ERR_TIMEOUT) << "the channel's group moves";
  ASSERT_EQ(Request(), KOR_OK) << "while another group moves";
  EXPECT_EQ(Request(), KOR_ERR_TIMEOUT) << "a second run";
  EXPECT_EQ(KOR_GetGoHomeStatus(), 0);
  StepUntil([] { return Motors()[0] != 0; });
  EXPECT_EQ(Motors()[1], 100) << "the run starts once the other group's motor stands";
  ASSERT_EQ(WhileTicking(KOR_AbortGoHome), KOR_OK);

  // A group that follows a wheel never comes to rest, so the run could never start.
  ASSERT_EQ(KOR_SetMpgChannel(1, 0, 0), 0) << "the wheel is group 0's encoder";
  ASSERT_EQ(KOR_EnableMpg(1), KOR_OK);
  ASSERT_GE(KOR_MpgX(1), 0);
  Step(3);
  ASSERT_EQ(KOR_GetMotionStatus(1), KOR_STATUS_HANDWHEEL);
  EXPECT_EQ(Request(), KOR_ERR_TIMEOUT) << "another group is in handwheel mode";
  EXPECT_EQ(KOR_GetGoHomeStatus(), 1);
  ASSERT_EQ(KOR_DisableMpg(1), KOR_OK);
  ASSERT_TRUE(StepToStop(1));

  KOR_EnableDryRun();
  Step(2);
  EXPECT_EQ(Request(), KOR_ERR_TIMEOUT);
  KOR_DisableDryRun();
  Step(2);

  SetOut();
  EXPECT_EQ(KOR_GoHome(0, kSkip, kSkip, kSkip, kSkip, kSkip, 77, 1, 0), KOR_ERR_TIMEOUT);
  _HOME_CONFIG_EX config;
  KOR_GetHomeConfigEx(&config, 0, 0);
  EXPECT_EQ(config.correctionTolerance, 4);
}

TEST_F(Homing, ARunOfNoChannelsEndsAtOnceAndSetsNoOrigin) {
  Start();
  ASSERT_EQ(KOR_DefinePos(0, 5, 0), KOR_OK);
  ASSERT_EQ(Request({}), KOR_OK);
  EXPECT_FALSE(IsOver());
  Step();
  EXPECT_TRUE(IsOver());
  EXPECT_EQ(RefPos()[0], 5);
}

TEST_F(Homing, DoesNothingInSimulation) {
  StartSimulation();
  ASSERT_EQ(Request(), KOR_OK);
  WaitUntil(IsOver);
  EXPECT_EQ(PulsePos(), Pulses{});
}

TEST_F(Homing, ACommandWaitsForTheOriginAndTheLimitCheckForTheEnd) {
  Start();
  KOR_EnableLimitSwitchCheck(KOR_LIMIT_ANY_ERROR);
  const Track track = Lay(Config(15));
  SetOut();
  ASSERT_GE(KOR_LineX(-2, 0), 0);
  StepToStop();
  EXPECT_EQ(track.Place(), kIndexBeforeLimit - 2000);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
}

// ---- Aborts ----

TEST_F(Homing, AnAbortCallsOffARunThatHasNotStarted) {
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 1), 1);
  Start({6, 6});
  Lay(Config(3));
  const auto callOff = [](int ticks) {
    for (const auto abort : {KOR_AbortGoHome, KOR_AbortGoHomeEx}) {
      SCOPED_TRACE(testing::Message() << "after " << ticks << " ticks");
      ASSERT_EQ(Request(), KOR_OK);
      Step(ticks);
      EXPECT_EQ(abort(), KOR_OK);
      EXPECT_TRUE(IsOver());
      ExpectStandstill();
      EXPECT_EQ(Motors()[0], 0);
    }
  };
  callOff(0);
  ASSERT_GE(KOR_LineX(20, 1), 0);  // on the other card, which puts the start off
  Step(2);
  callOff(0);
  callOff(3);
  EXPECT_EQ(KOR_AbortGoHome(), KOR_ERR_NOT_HOMING);
  EXPECT_TRUE(StepToStop(1));
  EXPECT_EQ(Motors(1)[0], 20'000) << "the other card's move was not disturbed";
  Home();
  EXPECT_THAT(Motors()[0], IsIn(Stopped(kSensorFrom, kFast)));
}

TEST_F(Homing, AbortHaltsAndLeavesTheTruePosition) {
  Start();
  SetOut({0, 1});  // for a sensor that is not there
  ASSERT_EQ(WhileTicking(KOR_AbortGoHome), KOR_OK);
  EXPECT_TRUE(IsOver());
  EXPECT_EQ(VCARD_GetStock(0, 0), 0);
  EXPECT_EQ(RefPos(), MotorUnits());
  ExpectStandstill();
  EXPECT_EQ(Motors()[1], 0);
  ExpectOriginAt(0);
}

int gAbortResult;
void CHIPWAY_CALL AbortFromRoutine(void*) { gAbortResult = KOR_AbortGoHome(); }

TEST_F(Homing, AbortWorksFromTheCycleRoutine) {
  Start();
  Lay(Config(3));
  SetOut();
  gAbortResult = 1;
  KOR_SetCycleInterruptRoutine(AbortFromRoutine);
  Step();
  KOR_SetCycleInterruptRoutine(nullptr);
  EXPECT_EQ(gAbortResult, KOR_OK);
  ExpectStandstill();
  ExpectOriginAt(0);
}

TEST_F(Homing, AbortExDeceleratesAtEveryMomentOfARun) {
  Start();
  _HOME_CONFIG_EX config = Config(14);
  config.offset = -1;
  Lay(config, {0, 2000});
  Lay(config, {1, 2800});
  for (int ticks = 1;; ticks += 5) {
    SCOPED_TRACE(ticks);
    ASSERT_EQ(Request({0, 1}), KOR_OK);
    Step(ticks);
    if (IsOver()) break;
    ASSERT_EQ(KOR_AbortGoHomeEx(), KOR_OK);
    std::vector<int> pulses = TraceToEnd();
    ASSERT_LE(pulses.size(), 2u * kRampTicks);
    for (size_t tick = 2; tick < pulses.size(); ++tick)
      ASSERT_LE(std::abs(pulses[tick] - pulses[tick - 1]), kFast / kRampTicks);
    ASSERT_EQ(RefPos(), MotorUnits());
    ExpectStandstill();
    ASSERT_GE(KOR_Line(0, 0, 0, 0, 0, 0, 0, KOR_AXIS_ALL), 0);
    StepToStop();
    ASSERT_EQ(Motors(), Pulses{});
  }
  EXPECT_EQ(Motors()[0], kIndexBeforeSensor - 1000 - 2000);
}

TEST_F(Homing, AbortingTheGroupsMotionDoesNotMoveTheOrigin) {
  Start();
  _HOME_CONFIG_EX config = Config(13);
  config.offset = 3;
  config.correctionTolerance = 60'000;
  const Track track = Lay(config);
  ASSERT_EQ(Request(), KOR_OK);
  int ticks = 0;
  StepUntil([&] {
    if (++ticks % 25 == 0 && !IsOver()) KOR_AbortMotion(0, 0);
    return IsOver();
  });
  EXPECT_EQ(track.Place(), kIndexAfterSensor + 3000);
  ExpectOriginAt(track.Place());
}

// Each case homes its own channel, which is the axis of that number.
TEST_F(Homing, ALimitSwitchAheadStopsARunWithItsErrorWhereverTheSignalFails) {
  constexpr int kNoSensor = 1'000'000'000, kSensorBeforeLimit = kFrontLimit - kFast;
  struct Case {
    const char* what;
    int mode;
    int sensor;  // where it begins; it is 1000 pulses long
    Span end;
  };
  const Case cases[] = {
      {"mode 0 seeking the sensor", 0, kNoSensor, Halted(kFrontLimit, kFast)},
      {"mode 0 seeking the index", 0, kSensorFrom, Halted(kRearLimit, -kSlow)},
      {"mode 2 seeking the index", 2, kSensorFrom, Halted(kFrontLimit, kFast)},
      {"mode 3 turned back at the switch ahead", 3, kNoSensor, Halted(kRearLimit, -kFast)},
      {"mode 14 stopping at a sensor too near the switch", 14, kSensorBeforeLimit, Halted(kFrontLimit, kFast)},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int channel = static_cast<int>(&c - cases);
    const Track track = Lay(Config(c.mode), {channel});
    VCARD_SetIndexPulses(0, channel, 1'000'000'000, 0);
    VCARD_SetHomeSensor(0, channel, c.sensor, c.sensor + 1000);
    std::vector<int> orders(channel + 1, kSkip);
    orders[channel] = 0;
    ASSERT_EQ(Request(orders), KOR_OK);
    int least = 0, most = 0;
    StepUntil([&] {
      least = std::min(least, track.Place());
      most = std::max(most, track.Place());
      return IsOver();
    });
    EXPECT_THAT(track.Place(), IsIn(c.end));
    EXPECT_THAT(most, IsIn({0, Halted(kFrontLimit, kFast).to})) << "a switch ahead stops it, or turns it round";
    EXPECT_THAT(least, IsIn({Halted(kRearLimit, -kFast).from, 0}));
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_LIMIT_SWITCH + channel);
    uint16_t latched = 0;
    const uint16_t side = c.end.from > 0 ? KOR_SIDE_POSITIVE : KOR_SIDE_NEGATIVE;
    EXPECT_EQ(KOR_GetLatchedLimitSwitchStatus(&latched, side, channel, 0), KOR_OK);
    EXPECT_EQ(latched, 1);
    EXPECT_EQ(RefPos()[channel], MotorUnits()[channel]) << "no origin";
    ExpectStandstill();
    ASSERT_EQ(WhileTicking([] { return KOR_ClearError(0); }), KOR_OK);
  }
}

// A run that is ending turns round nowhere: its deceleration halts at a switch ahead, whichever leg it was on.
TEST_F(Homing, AnAbortExThatRunsIntoALimitSwitchHaltsThereWithItsError) {
  Start();
  for (const int mode : {0, 3, 9, 17}) {
    SCOPED_TRACE(mode);
    const Track track = Lay(Config(mode));
    VCARD_SetHomeSensor(0, 0, 1'000'000'000, 1'000'000'001);
    VCARD_SetIndexPulses(0, 0, 1'000'000'000, 0);
    ASSERT_EQ(Request(), KOR_OK);
    // Closer to the switch than a stop takes, so that the deceleration would carry the axis past it.
    StepUntil([&] { return track.Place() >= kFrontLimit - kFast * kRampTicks / 2; });
    ASSERT_EQ(KOR_AbortGoHomeEx(), KOR_OK);
    StepToEnd();
    EXPECT_THAT(track.Place(), IsIn(Halted(kFrontLimit, kFast)));
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_LIMIT_SWITCH);
    uint16_t latched = 0;
    EXPECT_EQ(KOR_GetLatchedLimitSwitchStatus(&latched, KOR_SIDE_POSITIVE, 0, 0), KOR_OK);
    EXPECT_EQ(latched, 1);
    ExpectStandstill();
    ASSERT_EQ(WhileTicking([] { return KOR_ClearError(0); }), KOR_OK);
    KOR_ClearLatchedLimitSwitchStatus(KOR_SIDE_POSITIVE, 0, 0);
    ASSERT_GE(KOR_LineX(RefPos()[0] - track.Place() / kPulsesPerUnit, 0), 0);
    ASSERT_TRUE(StepToStop());
  }
}

// The last commands of a line are in the FIFO when the motor meets the switch.
TEST_F(Homing, AGroupThatMovesBeforeTheRunStartsKeepsItsLimitSwitchCheck) {
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 1), 1);
  Start({6, 6});
  Lay(Config(3));
  KOR_EnableLimitSwitchCheck(KOR_LIMIT_ANY_ERROR);
  VCARD_SetLimitSwitches(1, 0, INT32_MIN, 3000);
  ASSERT_GE(KOR_LineX(3.1, 1), 0);
  Step(2);
  ASSERT_EQ(Request(), KOR_OK);
  StepToEnd();
  EXPECT_EQ(KOR_GetErrorCode(1), KOR_FAULT_LIMIT_SWITCH);
  const int feedStep = static_cast<int>(std::ceil(50 * kPeriod));
  EXPECT_THAT(Motors(1)[0], IsIn(Halted(3000, feedStep)));
  EXPECT_THAT(Motors()[0], IsIn(Stopped(kSensorFrom, kFast))) << "and then the run";
}

TEST_F(Homing, AChannelInNoGroupThatMeetsALimitSwitchStopsTheRunAndLatchesIt) {
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  Start();
  const Track loose = Lay(Config(2), {1}), other = Lay(Config(3), {0, -20000});
  VCARD_SetIndexPulses(0, 1, 1'000'000'000, 0);
  ASSERT_EQ(Request({0, 0}), KOR_OK);
  StepToEnd();
  EXPECT_THAT(loose.Place(), IsIn(Halted(kFrontLimit, kFast)));
  EXPECT_LT(other.Place(), kSensorFrom) << "halted on its way";
  uint16_t latched = 0;
  EXPECT_EQ(KOR_GetLatchedLimitSwitchStatus(&latched, KOR_SIDE_POSITIVE, 1, 0), KOR_OK);
  EXPECT_EQ(latched, 1);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_EQ(RefPos()[0], MotorUnits()[0]) << "no origin";
  ExpectStandstill();
}

TEST_F(Homing, AnErrorOfTheGroupHaltsTheRun) {
  Start();
  Lay(Config(3), {0, -4000});
  KOR_SetTrackErrorLimit(0.1, 0, 0);
  KOR_EnableTrackError(0, KOR_AXIS_X);
  const std::pair<int, void (*)(int)> causes[] = {
      {KOR_FAULT_EMERGENCY_STOP, [](int on) { VCARD_SetEmergencyStop(0, on); }},
      {KOR_FAULT_TRACK_ERROR, [](int on) { VCARD_MoveEncoder(0, 0, on ? 500 : -500); }},
  };
  for (const auto& [fault, cause] : causes) {
    SetOut();
    cause(1);
    Step(2);
    EXPECT_TRUE(IsOver());
    EXPECT_EQ(KOR_GetErrorCode(0), fault);
    EXPECT_EQ(RefPos(), MotorUnits());
    cause(0);
    ExpectStandstill();
    EXPECT_EQ(Request(), KOR_ERR_TIMEOUT);
    WhileTicking([] { return KOR_ClearError(0); });
    KOR_LineX(2, 0);
    StepToStop();
    EXPECT_EQ(Motors()[0], 2000);
  }
}

TEST_F(Homing, ClosingItsGroupHaltsTheRun) {
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0), 0);
  Start();
  Lay(Config(3));
  Lay(Config(3), {1});
  SetOut({0, 0});
  ASSERT_EQ(KOR_CloseGroup(0), KOR_OK);
  Step();
  EXPECT_TRUE(IsOver());
  ExpectStandstill();
}

TEST_F(Homing, AResetEndsTheRunAndTheNextOneStartsAfresh) {
  Start();
  const Track track = Lay(Config(2));
  VCARD_SetIndexPulses(0, 0, 1'000'000'000, 0);
  SetOut();
  ASSERT_EQ(WhileTicking(KOR_ResetMotion), KOR_OK);
  EXPECT_TRUE(IsOver());
  ExpectStandstill();
  ExpectOriginAt(Motors()[0]);

  const int index = track.Place() + 1234;
  VCARD_SetIndexPulses(0, 0, index, 0);
  Home();
  EXPECT_EQ(track.Place(), index);
}

}  // namespace
}  // namespace homing_test
