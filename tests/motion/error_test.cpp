// Every error by its real cause and how it is cleared; limit switches, travel limits and the in-position check.
#include "tests/motion/running.h"

namespace {

using testing::ElementsAre;

constexpr int32_t kFar = 1'000'000;
// The commands that a card's FIFO holds while a move runs.
constexpr int kCardStock = 60;

// Each fails from x = 3 on.
int MOVER_CALL Forward(uint32_t, uint32_t count, const double* axis, double* program, double*, void*) {
  std::copy_n(axis, count, program);
  return axis[0] < 3;
}
int MOVER_CALL Inverse(uint32_t, uint32_t count, const double* program, const double*, double* axis, double*, void*) {
  std::copy_n(program, count, axis);
  return program[0] < 3;
}
double MOVER_CALL CustomInit(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void*) { return 10; }
int MOVER_CALL CustomStep(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*, double parameter,
                          double, double* offsets, void*) {
  offsets[0] = parameter;
  return parameter < 3;
}

int MoveAxis(int axis, double target) {
  return KOR_Line(target, target, target, target, target, target, 0, 1u << axis);
}

class Errors : public Running {
 protected:
  Errors() {
    for (uint16_t channel = 0; channel < 6; ++channel) {
      SetMechanics(channel, [](_MAC_PARAM& m) {
        m.positiveLimit = 20;
        m.negativeLimit = -20;
        m.positiveSwitch = m.negativeSwitch = KOR_SWITCH_ACTIVE_HIGH;
      });
    }
  }

  // The command that is queued here must never run.
  void ExpectError(int code) {
    const Pulses before = Motors();
    KOR_SyncPtP(1, 1, 1, 1, 1, 1, 0, KOR_AXIS_ALL);
    ASSERT_TRUE(StepUntil([] { return KOR_GetErrorCode(0) != 0; }, 1000)) << std::hex << code;
    EXPECT_EQ(KOR_GetErrorCode(0), code);
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
    EXPECT_EQ(QueuedCommands(), 0u);
    for (const int refused : {KOR_LineX(0, 0), KOR_DelayMotion(0, 0), KOR_QueueLIOOutputLow(1, 0), KOR_HoldMotion(0, 0),
                              KOR_ContiMotion(0), KOR_RunSingleBlock(0), KOR_JogPulse(1, 0, 0), KOR_DefineOrigin(0, 0)})
      EXPECT_EQ(refused, KOR_ERR_FAILED);
    Step(70);
    EXPECT_GE(std::ranges::count(Motors(), 0), std::ranges::count(before, 0) - 1) << "only one axis has moved";
  }

  // With the cause gone the group is as good as new, and finds its way back.
  void ExpectRecovery(const Pulses& origin = {}) {
    ExpectPositionsTrue(origin);
    EXPECT_EQ(ClearError(), KOR_OK);
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
    Watch();
    EXPECT_GE(KOR_Line(0, 0, 0, 0, 0, 0, 0, KOR_AXIS_ALL), 0);
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
    EXPECT_EQ(Motors(), origin);
    EXPECT_LE(watched_.largestChange, RampChange());
  }

  static void LimitPulses(decltype(&KOR_SetMaxPulseSpeed) set, uint32_t most) {
    EXPECT_EQ(WhileTicking([&] { return set(most, most, most, most, most, most, 0); }), KOR_OK);
  }

  static uint16_t Switch(decltype(&KOR_GetLimitSwitchStatus) get, uint16_t side, uint16_t channel) {
    uint16_t active = 2;
    EXPECT_EQ(get(&active, side, channel, 0), KOR_OK);
    return active;
  }
};

TEST_F(Errors, TheEmergencyStopEndsAllOutputAlsoWhenPlanningIsOver) {
  StartWithShortRamps();
  for (const int ticks : {0, 10, 30}) {
    SCOPED_TRACE(ticks);
    KOR_LineX(10, 0);
    Step(ticks);
    VCARD_SetEmergencyStop(0, 1);
    Step();
    const Pulses stopped = Motors();
    ExpectError(KOR_FAULT_EMERGENCY_STOP);
    EXPECT_EQ(Motors(), stopped);
    ClearError();
    Step();
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_EMERGENCY_STOP) << "still pressed";
    VCARD_SetEmergencyStop(0, 0);
    ExpectRecovery();
  }
}

TEST_F(Errors, AnEmergencyStopConcernsTheGroupsOfItsCard) {
  for (const uint16_t card : {0, 1}) KOR_CreateGroup(0, -1, -1, -1, -1, -1, card);
  KOR_CreateGroup(1, -1, -1, -1, -1, -1, 1);
  Start({6, 4});
  VCARD_SetEmergencyStop(1, 1);
  Step();
  EXPECT_THAT((std::array{KOR_GetErrorCode(0), KOR_GetErrorCode(1), KOR_GetErrorCode(2)}),
              ElementsAre(0, KOR_FAULT_EMERGENCY_STOP, KOR_FAULT_EMERGENCY_STOP));
}

TEST_F(Errors, PulseLimitsStopAMoveBeforeItExceedsThem) {
  StartWithShortRamps();
  for (const auto& [set, most, code] : {std::tuple{&KOR_SetMaxPulseSpeed, 200u, KOR_FAULT_PULSE_SPEED},
                                        std::tuple{&KOR_SetMaxPulseAcc, 35u, KOR_FAULT_PULSE_ACC}}) {
    LimitPulses(set, most);
    KOR_LineX(10, 0);
    ExpectError(code);
    LimitPulses(set, 1'000'000);
    ExpectRecovery();
  }
}

TEST_F(Errors, ATickOfMorePulsesThanACommandHoldsIsNotCutShort) {
  SetMechanics(0, [](_MAC_PARAM& m) { m.pulsesPerRev = 2'000'000; });
  StartWithShortRamps();
  KOR_LineX(10, 0);
  ExpectError(KOR_FAULT_PULSE_SPEED);
  EXPECT_EQ(PulsePos(), Motors());
}

TEST_F(Errors, AKernelErrorStopsTheGroupAtItsLastSoundPosition) {
  struct Case {
    int code;
    _FORWARD_TRANS_PROC forward;
    _INVERSE_TRANS_PROC inverse;
    void (*queue)();
  };
  const Case cases[] = {
      {KOR_FAULT_GEOMETRY, nullptr, nullptr, [] { KOR_LineX(2.9, 0), KOR_ArcXY(4, 0, 5, 0, 0); }},
      {KOR_FAULT_FORWARD_TRANSFORM, Forward, nullptr, [] { KOR_PtPX(10, 0); }},
      {KOR_FAULT_INVERSE_TRANSFORM, nullptr, Inverse, [] { KOR_LineX(10, 0); }},
      {KOR_FAULT_CUSTOM_MOTION, nullptr, nullptr,
       [] { KOR_CustomMotion(CustomInit, CustomStep, nullptr, nullptr, 0, KOR_AXIS_ALL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    KOR_SetKinematicTrans(c.forward, c.inverse, 0, nullptr);
    StartWithShortRamps();
    c.queue();
    ExpectError(c.code);
    EXPECT_NEAR(Motors()[0], 3000 - kFullStep / 2, kFullStep / 2);
    ExpectRecovery();
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

TEST_F(Errors, ASoftLimitStopsEachAxisInsideIt) {
  StartWithShortRamps();
  LimitPulses(KOR_SetMaxPulseAcc, static_cast<uint32_t>(RampChange()));  // which the way back must not trip
  KOR_SetOverTravelCheck(1, 1, 1, 1, 1, 1, 0);
  for (int axis = 0; axis < 6; ++axis) {
    const int sign = axis % 2 == 0 ? 1 : -1;
    MoveAxis(axis, 30 * sign);
    ExpectError(KOR_FAULT_SOFT_LIMIT + axis);
    EXPECT_NEAR(Motors()[axis] * sign, 20'000 - kFullStep / 2, kFullStep / 2);
    ExpectRecovery();
  }
}

// A caller who waits for the group to stop, to read its position or to start the next operation, finds the motors
// standing where the library says, also when an error has stopped it.
TEST_F(Errors, AtAStoppedStatusTheMotorsStandWhereTheLibrarySays) {
  StartWithShortRamps();
  KOR_SetOverTravelCheck(1, 0, 0, 0, 0, 0, 0);
  const auto stepToStop = [] {
    return StepUntil([] {
      int32_t detail = 0;
      const int extended = KOR_GetMotionStatusEx(&detail, 0);
      EXPECT_EQ(extended == KOR_STATUS_STOPPED, Status() == KOR_STATUS_STOPPED);
      return extended == KOR_STATUS_STOPPED;
    });
  };
  const auto expectStandingAsReported = [&] {
    const Pulses stopped = Motors();
    ExpectPositionsTrue();
    Step(kCardStock + 2);
    EXPECT_EQ(Motors(), stopped);
  };

  // The travel limit stops the planning, but not the pulses that the card holds already.
  KOR_LineX(30, 0);
  ASSERT_TRUE(StepUntil([] { return KOR_GetErrorCode(0) != 0; }));
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_SOFT_LIMIT);
  EXPECT_EQ(Status(), KOR_STATUS_MOVING);
  ASSERT_TRUE(stepToStop());
  expectStandingAsReported();
  EXPECT_EQ(Motors()[0], 20'000);
  ASSERT_EQ(ClearError(), KOR_OK);

  // The emergency stop throws the pulses away, and the positions are taken from the card.
  KOR_LineX(10, 0);
  Step(30);
  VCARD_SetEmergencyStop(0, 1);
  ASSERT_TRUE(stepToStop());
  expectStandingAsReported();
  EXPECT_GT(Motors()[0], 10'000);
  EXPECT_LT(Motors()[0], 20'000);
}

TEST_F(Errors, AnAbortEndsTheOutputThatAKernelErrorHasLeft) {
  StartWithShortRamps();
  KOR_SetOverTravelCheck(1, 0, 0, 0, 0, 0, 0);
  for (const double ms : {0, 100}) {
    KOR_LineX(30, 0);
    StepUntil([] { return KOR_GetErrorCode(0) != 0; });
    const int32_t aborted = Motors()[0];
    ASSERT_LT(aborted, 15'000);
    KOR_AbortMotionEx(ms, 0);
    Step(3);
    EXPECT_EQ(Motors()[0], aborted);
    ExpectRecovery();
  }
}

TEST_F(Errors, BeyondASoftLimitAnAxisMayOnlyMoveInward) {
  StartWithShortRamps();
  KOR_SetOverTravelCheck(1, 0, 0, 0, 0, 0, 0);
  KOR_DefinePos(0, 25, 0);
  KOR_DefinePos(1, 25, 0);
  LineXY(24, 26);
  RunToRest();
  KOR_LineX(24.5, 0);
  ExpectError(KOR_FAULT_SOFT_LIMIT);
  ClearError();
  KOR_SetIncrease(0);
  KOR_LineX(-1, 0);
  RunToRest();
  EXPECT_THAT(Motors(), ElementsAre(-2000, 1000, 0, 0, 0, 0));
}

TEST_F(Errors, ALimitSwitchStopsEachAxisAlsoWhenPlanningIsOver) {
  StartWithShortRamps();
  KOR_EnableLimitSwitchCheck(KOR_LIMIT_AHEAD_ERROR);
  for (uint16_t axis = 0; axis < 6; ++axis) {
    const uint16_t side = axis % 2;
    const int sign = side == KOR_SIDE_POSITIVE ? 1 : -1;
    VCARD_SetLimitSwitches(0, axis, -8000, 8000);
    MoveAxis(axis, (axis < 3 ? 10 : 100) * sign);
    if (axis < 3) Step(40);
    ExpectError(KOR_FAULT_LIMIT_SWITCH + axis);
    EXPECT_NEAR(Motors()[axis] * sign, 8000 + kFullStep / 2, kFullStep / 2);
    EXPECT_EQ(Switch(KOR_GetLimitSwitchStatus, side, axis), 1);
    ExpectRecovery();
    EXPECT_EQ(Switch(KOR_GetLimitSwitchStatus, side, axis), 0);
    EXPECT_EQ(Switch(KOR_GetLatchedLimitSwitchStatus, side, axis), 1);
    EXPECT_EQ(Switch(KOR_GetLatchedLimitSwitchStatus, 1 - side, axis), 0);
    KOR_ClearLatchedLimitSwitchStatus(side, axis, 0);
    EXPECT_EQ(Switch(KOR_GetLatchedLimitSwitchStatus, side, axis), 0);
  }
}

TEST_F(Errors, TheLimitModeDecidesWhatMayLeaveAnActiveSwitch) {
  struct Case {
    uint32_t mode;
    double distance;
    bool moves;
    int code;
  };
  const Case cases[] = {{KOR_LIMIT_ANY, -1, false, 0},
                        {KOR_LIMIT_AHEAD, 1, false, 0},
                        {KOR_LIMIT_AHEAD, -1, true, 0},
                        {KOR_LIMIT_ANY_ERROR, -1, false, KOR_FAULT_LIMIT_SWITCH},
                        {KOR_LIMIT_AHEAD_ERROR, 1, false, KOR_FAULT_LIMIT_SWITCH},
                        {KOR_LIMIT_AHEAD_ERROR, -1, true, 0}};
  SetMechanics(0, [](_MAC_PARAM& m) { m.positiveSwitch = KOR_SWITCH_ACTIVE_LOW; });  // and its input is low
  StartWithShortRamps();
  KOR_SetIncrease(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const int32_t before = Motors()[0];
    KOR_EnableLimitSwitchCheck(c.mode);
    KOR_LineY(1, 0);
    RunToRest();
    KOR_LineX(c.distance, 0);
    RunToRest();
    EXPECT_EQ(Motors()[0] - before, c.moves ? c.distance * kPulsesPerUnit : 0);
    EXPECT_EQ(KOR_GetErrorCode(0), c.code);
    ClearError();
  }
  KOR_DisableLimitSwitchCheck();
  KOR_LineX(2, 0);
  RunToRest();
  EXPECT_THAT(Motors(), ElementsAre(0, 6000, 0, 0, 0, 0));
}

TEST_F(Errors, AFourAxisCardHasItsNegativeSwitchesOnInputsFourToSeven) {
  Start({4});
  VCARD_SetLimitSwitches(0, 1, 0, kFar);
  Step();
  for (uint16_t channel = 0; channel < 5; ++channel) {
    EXPECT_EQ(Switch(KOR_GetLimitSwitchStatus, KOR_SIDE_NEGATIVE, channel), channel == 1);
    EXPECT_EQ(Switch(KOR_GetLimitSwitchStatus, KOR_SIDE_POSITIVE, channel), 0);
  }
}

TEST_F(Errors, SlipBeyondTheLimitIsATrackErrorUntilThePositionIsTakenFromTheEncoder) {
  StartWithShortRamps();
  KOR_EnableTrackError(0, KOR_AXIS_ALL);
  Pulses origin{};
  for (uint8_t axis = 0; axis < 6; ++axis) {
    KOR_SetTrackErrorLimit(0.05, axis, 0);
    MoveAxis(axis, 10);
    Step(10);
    VCARD_MoveEncoder(0, axis, -50);
    Step(2);
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
    VCARD_MoveEncoder(0, axis, -1);
    ExpectError(KOR_FAULT_TRACK_ERROR + axis);
    EXPECT_EQ(KOR_DefinePosHere(0, 1u << axis), KOR_OK);
    origin[axis] = 51;
    ExpectRecovery(origin);
  }
}

class InPosition : public Errors {
 protected:
  static constexpr int kCheckTicks = 40, kSettleTicks = 10;

  InPosition() {
    StartWithShortRamps();
    KOR_SetInPosTolerance(5, 5, 5, 5, 5, 5, 0);
    KOR_SetInPosMaxCheckTime(kCheckTicks * kPeriod, 0);
    KOR_SetInPosSettleTime(kSettleTicks * kPeriod, 0);
    KOR_EnableInPos(0, KOR_AXIS_ALL);
  }

  static std::array<uint8_t, 6> Flags() {
    std::array<uint8_t, 6> f{};
    KOR_GetInPosStatus(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5], 0);
    return f;
  }
};

TEST_F(InPosition, AnAxisThatNeverArrivesTimesOut) {
  for (int axis = 0; axis < 6; ++axis) {
    KOR_SetInPosMode(axis % 2 == 0 ? KOR_INPOS_ONCE : KOR_INPOS_SETTLED, 0);
    VCARD_MoveEncoder(0, axis, 6);
    MoveAxis(axis, 2);
    ExpectError(KOR_FAULT_IN_POSITION + axis);
    EXPECT_EQ(Motors()[axis], 2000);
    EXPECT_EQ(std::ranges::count(Flags(), 255), 5);
    EXPECT_EQ(Flags()[axis], 0);
    VCARD_MoveEncoder(0, axis, -1);
    ExpectRecovery();
  }
}

TEST_F(InPosition, OnlyTheAxesOfTheMaskAreJudged) {
  KOR_DisableInPos(0, KOR_AXIS_ALL);
  KOR_EnableInPos(0, KOR_AXIS_X);
  VCARD_MoveEncoder(0, 1, 100);
  MoveAxis(0, 2);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  Step(2 * kCheckTicks);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_EQ(Motors()[0], 2000);
  EXPECT_EQ(Flags()[1], 255) << "y is off by 100 counts, but not judged";
  VCARD_MoveEncoder(0, 0, 100);
  MoveAxis(0, 0);
  ASSERT_TRUE(StepUntil([] { return KOR_GetErrorCode(0) != 0; }, 1000));
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_IN_POSITION) << "x is";
}

TEST_F(InPosition, TheNextMoveWaitsAsLongAsTheModeSays) {
  struct Case {
    uint16_t mode;
    int late;  // ticks until the encoder arrives
    int wait;  // and until the next move starts, but for the few that it takes anyway
  };
  const Case cases[] = {{KOR_INPOS_ONCE, 20, 20},
                        {KOR_INPOS_SETTLED, 20, 20 + kSettleTicks},
                        {KOR_INPOS_ONCE_NO_ERROR, 1000, kCheckTicks},
                        {KOR_INPOS_SETTLED_NO_ERROR, 35, kCheckTicks}};
  KOR_SetIncrease(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    KOR_SetInPosMode(c.mode, 0);
    const int32_t target = Motors()[0] + 2000;
    VCARD_MoveEncoder(0, 0, -6);
    KOR_LineX(2, 0);
    KOR_LineY(2, 0);
    StepUntil([&] { return Motors()[0] == target; });
    int ticks = 0;
    for (; QueuedCommands() > 0 && ticks < 100; Step()) {
      if (++ticks == c.late) VCARD_MoveEncoder(0, 0, 6);
    }
    EXPECT_NEAR(ticks, c.wait + 2, 2);
    if (ticks < c.late) VCARD_MoveEncoder(0, 0, 6);
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
  }
}

TEST_F(InPosition, TheTargetFollowsHoldsAbortsJogsAndNewPositions) {
  KOR_SetInPosTolerance(0, 0, 0, 0, 0, 0, 0);
  const std::function<void()> actions[] = {
      [] { KOR_HoldMotion(0, 0); },
      [] { KOR_ContiMotion(0), Step(5), KOR_AbortMotion(0, 0); },
      [] { KOR_JogPulse(-77, 0, 0); },
      [] { KOR_DefinePos(0, -3.3333, 0), KOR_LineY(1, 0); },
      [] { KOR_DisableInPos(0, KOR_AXIS_ALL), VCARD_MoveEncoder(0, 0, 99), KOR_LineY(0, 0); },
  };
  KOR_LineX(100, 0);
  Step(10);
  for (const auto& act : actions) {
    act();
    RunToRest();
    Step(2 * kCheckTicks);
    EXPECT_THAT(Flags(), testing::Each(255)) << &act - actions;
    EXPECT_EQ(KOR_GetErrorCode(0), 0) << &act - actions;
  }
}

}  // namespace
