// Hold, continue, single block, abort, override and reset.
#include <chrono>

#include "tests/motion/running.h"

namespace {

using testing::ElementsAre;

struct Program {
  const char* name;
  void (*queue)();           // two commands: to (5, 3), and on to (1, 6)
  double radius = INFINITY;  // the tightest of its paths
};

template <auto kMove>
void QueueStraight() {
  kMove(5, 3, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
  kMove(1, 6, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
}

const Program kPrograms[] = {
    {"lines", QueueStraight<KOR_Line>},
    {"point to point", QueueStraight<KOR_PtP>},
    {"synchronised", QueueStraight<KOR_SyncPtP>},
    {"arcs",
     [] {
       KOR_ArcXY(3, 1, 5, 3, 0);
       KOR_ArcXY(3.5, 5, 1, 6, 0);
     },
     4.8},  // of the second
};

class Flow : public Running {
 protected:
  // Interrupts each program before it starts, in each phase of both commands, and while its end is in the FIFOs. The
  // interruption leaves the group stopped.
  void InEachPhase(const std::function<void()>& interrupt) {
    StartWithShortRamps();
    for (const Program& program : kPrograms) {
      for (const int tick : {0, 1, 3, 7, 11, 13, 15, 16, 17, 19, 23, 27, 29, 45}) {
        SCOPED_TRACE(testing::Message() << program.name << " at tick " << tick);
        rampChange_ = RampChange(kFeed, program.radius);
        ASSERT_EQ(KOR_DefineOrigin(0, 0), KOR_OK);
        ASSERT_EQ(KOR_DefineOrigin(1, 0), KOR_OK);
        origin_ = Motors();
        program.queue();
        Watch();
        Run(tick);
        interrupt();
        ASSERT_EQ(Status(), KOR_STATUS_STOPPED);
        ExpectPositionsTrue(origin_);
        if (HasFailure()) return;
      }
    }
  }

  std::array<int32_t, 2> Place() const { return {Motors()[0] - origin_[0], Motors()[1] - origin_[1]}; }

  void ExpectSmoothArrival() {
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
    EXPECT_THAT(Place(), ElementsAre(1000, 6000));
    EXPECT_LE(watched_.largestChange, rampChange_);
  }

  // Nothing of the aborted program is left, and the kernel knows where the motors are.
  void ExpectFreshStart() {
    const auto [x, y] = Place();
    Watch();
    EXPECT_GE(KOR_LineZ(RefPos()[2] + 0.01, 0), 0);
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
    EXPECT_THAT(Place(), ElementsAre(x, y));
    EXPECT_EQ(KOR_DefineOrigin(2, 0), KOR_OK);
    origin_[2] = Motors()[2];
  }

  Pulses origin_{};
  double rampChange_ = 0;  // of the program that runs
};

TEST_F(Flow, AHoldInAnyPhaseStopsSmoothlyAndContinuesToTheTarget) {
  int holds = 0;
  InEachPhase([&] {
    EXPECT_EQ(KOR_HoldMotion(0, 0), KOR_OK);
    if (RunToRest() == KOR_STATUS_HELD) {
      ++holds;
      const Pulses held = Motors();
      Run(3);
      EXPECT_EQ(Motors(), held);
      ExpectPositionsTrue(origin_);
      EXPECT_EQ(KOR_ContiMotion(0), KOR_OK);
      EXPECT_EQ(Status(), KOR_STATUS_MOVING);
    }
    ExpectSmoothArrival();
  });
  EXPECT_GE(holds, 9 * std::ssize(kPrograms)) << "all but those before the start and in the last deceleration";
}

// A hold in the acceleration stops from the speed reached in the share of the deceleration that this speed takes, over
// whole ticks. With linear ramps, a long one up and one of 20 ticks down, held at each tick of the acceleration, that
// share is many a time some ticks and a fraction, which the stop rounds up.
TEST_F(Flow, AHoldInTheAccelerationStopsNoSteeperThanTheDeceleration) {
  constexpr int kAccTicks = 100, kDecTicks = 20;
  Start();
  KOR_SetAccType('T', 0);
  KOR_SetDecType('T', 0);
  KOR_SetAccTime(kAccTicks * kPeriod, 0);
  KOR_SetDecTime(kDecTicks * kPeriod, 0);
  KOR_SetIncrease(0);
  // The deceleration from the feed changes the step by the feed's step over kDecTicks every tick; the step's rounding
  // to whole pulses adds less than 3.
  const double mostChange = kFeed * kPeriod / 1000 * kPulsesPerUnit / kDecTicks + 3;
  for (int tick = 1; tick < kAccTicks; ++tick) {
    SCOPED_TRACE(testing::Message() << "held at tick " << tick);
    ASSERT_GE(KOR_LineX(100, 0), 0);
    Watch();
    Run(tick);
    EXPECT_EQ(KOR_HoldMotion(0, 0), KOR_OK);
    EXPECT_EQ(RunToRest(), KOR_STATUS_HELD);
    EXPECT_LE(watched_.largestChange, mostChange);
    EXPECT_EQ(KOR_AbortMotion(0, 0), KOR_OK);
    Run(1);
    ASSERT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  }
}

// With smoothing after interpolation, a line entered through a blend stops in the time of the line before it. Once
// held and resumed without smoothing, the line runs on its own ramps, down as well as up.
TEST_F(Flow, ALineBlendedWithSmoothingResumesWithoutItOnItsOwnRamps) {
  constexpr int kFirstDecTicks = 16, kOwnTicks = 40;
  Start();
  KOR_SetAccType('T', 0);
  KOR_SetDecType('T', 0);
  KOR_SetIncrease(0);
  ASSERT_EQ(KOR_EnableBlend(0), KOR_OK);
  ASSERT_EQ(KOR_EnableAccDecAfterIPO(0), KOR_OK);
  KOR_SetAccTime(kRampTicks * kPeriod, 0);
  KOR_SetDecTime(kFirstDecTicks * kPeriod, 0);
  ASSERT_GE(KOR_LineX(5, 0), 0);
  KOR_SetAccTime(kOwnTicks * kPeriod, 0);
  KOR_SetDecTime(kOwnTicks * kPeriod, 0);
  ASSERT_GE(KOR_LineX(20, 0), 0);
  for (int left = 1000; left > 0 && QueuedCommands() > 0; --left) Run(1);
  ASSERT_EQ(QueuedCommands(), 0u) << "the second line runs";
  Run(10);
  EXPECT_EQ(KOR_HoldMotion(0, 0), KOR_OK);
  ASSERT_EQ(RunToRest(), KOR_STATUS_HELD);
  ASSERT_EQ(KOR_DisableAccDecAfterIPO(0), KOR_OK);
  Run(kRampTicks);

  // A ramp of kOwnTicks from the feed changes the step by the feed's step over kOwnTicks every tick; the step's
  // rounding to whole pulses adds less than 3. The first line's deceleration would change it by about 2.5 times that.
  const double mostChange = kFeed * kPeriod / 1000 * kPulsesPerUnit / kOwnTicks + 3;
  Watch();
  EXPECT_EQ(KOR_ContiMotion(0), KOR_OK);
  ASSERT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_GT(watched_.largestStep, kFullStep - 3) << "the line reaches its feed";
  EXPECT_LE(watched_.largestChange, mostChange);
  EXPECT_EQ(Motors()[0], 25 * kPulsesPerUnit);
}

TEST_F(Flow, AnOverrideInAnyPhaseKeepsTheSpeedContinuous) {
  InEachPhase([&] {
    EXPECT_EQ(KOR_OverrideSpeed(40, 0), 40);
    Run(5);
    EXPECT_EQ(KOR_OverrideSpeed(100, 0), 100);
    Run(1);
    ExpectSmoothArrival();
  });
}

TEST_F(Flow, AnAbortInAnyPhaseStopsDead) {
  InEachPhase([&] {
    const Pulses aborted = Motors();
    EXPECT_EQ(KOR_AbortMotion(0, 0), KOR_OK);
    EXPECT_EQ(KOR_LineX(1, 0), KOR_ERR_PENDING);
    RunToRest();
    EXPECT_EQ(Motors(), aborted);
    ExpectFreshStart();
  });
}

TEST_F(Flow, ARampedAbortInAnyPhaseStopsSmoothly) {
  InEachPhase([&] {
    const int latest = watched_.ticks + VCARD_GetStock(0, 0) + kRampTicks + 4;
    EXPECT_EQ(KOR_AbortMotionEx(1000, 0), KOR_OK);
    EXPECT_EQ(KOR_LineX(1, 0), KOR_ERR_PENDING);
    RunToRest();
    EXPECT_LE(watched_.ticks, latest);
    EXPECT_LE(watched_.largestChange, rampChange_);
    ExpectFreshStart();
  });
}

TEST_F(Flow, ADeferredAbortInAnyPhaseFinishesTheCommandAndStartsNoOther) {
  int cutShort = 0;
  InEachPhase([&] {
    const uint32_t waiting = QueuedCommands();
    cutShort += waiting == 1;
    EXPECT_EQ(KOR_AbortMotion(0, 1), KOR_OK);
    EXPECT_EQ(KOR_QueueLIOOutputLow(1, 0), KOR_ERR_PENDING);
    RunToRest();
    const std::array<int32_t, 2> ends[] = {{1000, 6000}, {5000, 3000}, {0, 0}};
    EXPECT_EQ(Place(), ends[waiting]);
  });
  EXPECT_GE(cutShort, 6 * std::ssize(kPrograms));
}

TEST_F(Flow, AHoldAtTheBlockEndInAnyPhaseStopsOnATarget) {
  InEachPhase([&] {
    const bool inFirst = QueuedCommands() == 1;
    EXPECT_EQ(KOR_HoldMotion(0, 1), KOR_OK);
    const int status = RunToRest();
    if (inFirst) {
      EXPECT_EQ(status, KOR_STATUS_BLOCK_END);
      EXPECT_THAT(Place(), ElementsAre(5000, 3000));
    }
    EXPECT_EQ(KOR_ContiMotion(0), KOR_OK);
    ExpectSmoothArrival();
  });
}

TEST_F(Flow, SingleBlockRunsOneCommandAtATimeAndDoesNotBlend) {
  StartWithShortRamps();
  KOR_EnableBlend(0);
  RunToRest();
  KOR_EnableSingleBlock(0);
  for (const double x : {2, 4, 6, 8}) KOR_LineX(x, 0);
  for (const int32_t x : {0, 2000, 4000}) {
    Run(3);
    EXPECT_EQ(Status(), KOR_STATUS_BLOCK_END);
    EXPECT_EQ(Motors()[0], x);
    KOR_RunSingleBlock(0);
    EXPECT_EQ(Status(), KOR_STATUS_MOVING);
    RunToRest();
  }
  EXPECT_EQ(QueuedCommands(), 1u);
  KOR_DisableSingleBlock(0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_EQ(Motors()[0], 8000);
}

const std::function<int()> kAborts[] = {[] { return KOR_AbortMotion(0, 0); }, [] { return KOR_AbortMotion(0, 1); },
                                        [] { return KOR_AbortMotionEx(20, 0); }};

TEST_F(Flow, EveryAbortCompletesInSingleBlockModeAndWhenHeld) {
  StartWithShortRamps();
  KOR_SetIncrease(0);
  for (const auto& abort : kAborts) {
    for (const bool singleBlock : {false, true}) {
      SCOPED_TRACE(testing::Message() << "abort " << &abort - kAborts << ", single block " << singleBlock);
      KOR_LineX(5, 0);
      KOR_LineY(5, 0);
      Run(5);
      KOR_HoldMotion(0, singleBlock);
      if (!singleBlock) {
        EXPECT_EQ(RunToRest(), KOR_STATUS_HELD);
      }
      abort();
      Run(1);
      EXPECT_EQ(RunToRest(), singleBlock ? KOR_STATUS_BLOCK_END : KOR_STATUS_STOPPED);
      EXPECT_GE(KOR_DelayMotion(1, 0), 0);
      KOR_ContiMotion(0);
      EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
      EXPECT_EQ(Motors()[1], 0);
      ExpectPositionsTrue();
    }
  }
}

TEST_F(Flow, EveryAbortAtTheBlockEndDropsTheRestOfTheProgram) {
  StartWithShortRamps();
  KOR_SetIncrease(0);
  KOR_EnableSingleBlock(0);
  for (const auto& abort : kAborts) {
    SCOPED_TRACE(testing::Message() << "abort " << &abort - kAborts);
    KOR_LineX(1, 0);
    KOR_LineY(1, 0);
    KOR_RunSingleBlock(0);
    ASSERT_EQ(RunToRest(), KOR_STATUS_BLOCK_END);
    const Pulses there = Motors();
    EXPECT_EQ(abort(), KOR_OK);
    Run(2);
    EXPECT_EQ(QueuedCommands(), 0u);
    KOR_DisableSingleBlock(0);
    EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
    EXPECT_EQ(Motors(), there) << "nothing of it runs when the mode is left";
    KOR_EnableSingleBlock(0);
  }
}

TEST_F(Flow, AHoldAndAContinueThatFollowAtOnceCancelEachOther) {
  StartWithShortRamps();
  KOR_LineX(5, 0);
  Run(5);
  EXPECT_EQ(KOR_HoldMotion(0, 0), KOR_OK);
  EXPECT_EQ(KOR_ContiMotion(0), KOR_OK);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_EQ(Motors()[0], 5000);

  KOR_LineX(0, 0);
  Run(5);
  KOR_HoldMotion(0, 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_HELD);
  const Pulses held = Motors();
  EXPECT_EQ(KOR_ContiMotion(0), KOR_OK);
  EXPECT_EQ(KOR_HoldMotion(0, 0), KOR_OK);
  Run(20);
  EXPECT_EQ(Status(), KOR_STATUS_HELD);
  EXPECT_EQ(Motors(), held);
  KOR_ContiMotion(0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_EQ(Motors()[0], 0);
}

TEST_F(Flow, ARampedAbortShortensTheRamp) {
  Start();
  KOR_SetAccType('T', 0);
  KOR_SetDecType('T', 0);
  KOR_LineX(1000, 0);
  Step(150);
  const double planned = RefPos()[0];
  KOR_AbortMotionEx(10 * kPeriod, 0);
  RunToRest();
  EXPECT_NEAR(RefPos()[0] - planned, (10 / 2 + 1) * kFullStep / kPulsesPerUnit, 0.3) << "and what was already planned";
  ExpectPositionsTrue();
}

TEST_F(Flow, ARampedAbortDropsACommandThatHasNotStarted) {
  StartWithShortRamps();
  KOR_JogConti(1, 50, 0, 0);
  KOR_AbortMotionEx(100, 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_EQ(Motors()[0], 0);

  KOR_LineX(10, 0);
  Run(30);
  _COMMAND_INFO info;
  ASSERT_EQ(KOR_GetCurCommand(&info, 0), KOR_ERR_FAILED) << "planning is over";
  KOR_LineX(20, 0);
  KOR_AbortMotionEx(100, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], 10'000) << "the line before it keeps its deceleration";
}

TEST_F(Flow, ADwellCanBeHeldAndKeepsWhatIsLeftOfIt) {
  StartWithShortRamps();
  EXPECT_EQ(KOR_DelayMotion(0, 0), KOR_ERR_ARGUMENT);
  KOR_DelayMotion(200, 0);
  KOR_LineX(5, 0);
  Run(5);
  EXPECT_EQ(Status(), KOR_STATUS_DWELL);
  EXPECT_EQ(KOR_CheckDelay(0), 1);
  KOR_HoldMotion(0, 0);
  EXPECT_EQ(RunToRest(), KOR_STATUS_HELD);
  int32_t detail = 0;
  EXPECT_EQ(KOR_GetMotionStatusEx(&detail, 0), KOR_STATUS_HELD);
  EXPECT_EQ(detail, KOR_DETAIL_HELD);
  _COMMAND_INFO info;
  ASSERT_EQ(KOR_GetCurCommand(&info, 0), KOR_OK);
  EXPECT_EQ(info.kind, KOR_KIND_DELAY);
  EXPECT_DOUBLE_EQ(info.value, 200 - 10 * kPeriod) << "two steps a tick";

  KOR_ContiMotion(0);
  Run(31);
  EXPECT_EQ(Motors()[0], 0);
  Run(3);
  EXPECT_GT(Motors()[0], 0);
  KOR_HoldMotion(0, 0);
  KOR_AbortMotion(0, 0);
  RunToRest();
  EXPECT_EQ(KOR_GetMotionStatusEx(&detail, 0), KOR_STATUS_STOPPED);
  EXPECT_EQ(detail, KOR_DETAIL_STOPPED);
}

TEST_F(Flow, ContinueIsRefusedDuringTheDeceleration) {
  Start();
  KOR_LineX(100, 0);
  Step(50);
  KOR_HoldMotion(0, 0);
  Step();
  EXPECT_EQ(KOR_ContiMotion(0), KOR_ERR_CANNOT_CONTINUE);
  EXPECT_EQ(RunToRest(), KOR_STATUS_HELD);
  KOR_ContiMotion(0);
  KOR_HoldMotion(0, 0);
  Step(3);
  EXPECT_EQ(Status(), KOR_STATUS_HELD) << "the later request wins";
}

TEST_F(Flow, SpeedChangesReachTheCommandsThatTheyAreMeantFor) {
  struct Case {
    const char* name;
    bool fixed;
    void (*change)();
    double running, next;  // speeds
  };
  const Case cases[] = {
      {"override", false, [] { KOR_SetOverSpeed(50, 0); }, 25, 25},
      {"override above the system's maximum", false, [] { KOR_OverrideSpeed(900, 0); }, 100, 100},
      {"override from the next command", false, [] { KOR_OverrideSpeedEx(50, 0, 0); }, 50, 25},
      {"override of a fixed speed", true, [] { KOR_OverrideSpeed(50, 0); }, 50, 25},
      {"speed ratio of a fixed speed", true, [] { KOR_ChangeSpeedRate(50, 0); }, 25, 25},
      {"both factors", false, [] { KOR_OverrideSpeed(50, 0), KOR_ChangeSpeedRate(160, 0); }, 40, 40},
      {"new feed", false, [] { EXPECT_EQ(KOR_ChangeFeedSpeed(20, 0), 20); }, 20, 20},
  };
  StartWithShortRamps();
  KOR_SetMaxPulseStockNum(2);
  KOR_SetIncrease(0);
  const auto expectSpeed = [&](double speed) {
    Run(2 * kRampTicks);
    EXPECT_NEAR(KOR_GetCurFeedSpeed(0), speed, 0.01);
    EXPECT_NEAR(steps_[0], speed * kPeriod, 1.5);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KOR_FixSpeed(c.fixed, 0);
    KOR_LineX(1e4, 0);
    expectSpeed(50);
    c.change();
    expectSpeed(c.running);
    KOR_AbortMotion(0, 0);
    RunToRest();
    KOR_LineX(1e4, 0);
    expectSpeed(c.next);
    KOR_AbortMotion(0, 0);
    KOR_OverrideSpeed(100, 0);
    KOR_ChangeSpeedRate(100, 0);
    RunToRest();
  }
  EXPECT_EQ(KOR_ChangeFeedSpeed(0, 0), -5.0);
  EXPECT_EQ(KOR_ChangeFeedSpeed(1e307, 0), -5.0) << "an error code is not scaled";
  EXPECT_EQ(KOR_ChangeFeedSpeed(20, 1), -6.0);
}

TEST_F(Flow, AHoldDuringASlowdownToACrawlDoesNotCreepOn) {
  StartWithShortRamps();
  KOR_SetDecType('T', 0);
  KOR_LineX(1000, 0);
  Run(20);
  KOR_OverrideSpeed(0.01, 0);
  Run(1);
  KOR_HoldMotion(0, 0);
  Watch();
  EXPECT_EQ(RunToRest(), KOR_STATUS_HELD);
  EXPECT_LT(watched_.ticks, 25 + 2 * kRampTicks) << "the stock and two ramps";
}

TEST_F(Flow, AResetLeavesNothingOfTheMoveAndTakesTheNextCommand) {
  StartWithShortRamps();
  KOR_DefinePos(0, 7, 0);
  KOR_OverrideSpeed(80, 0);
  KOR_LineX(1000, 0);
  KOR_LineY(1000, 0);
  Step(100);
  KOR_EnableSingleBlock(0);
  ASSERT_EQ(WhileTicking(KOR_ResetMotion), KOR_OK);
  const Pulses origin = Motors();
  EXPECT_EQ(KOR_GetOverrideRate(0), 1);
  EXPECT_EQ(Encoder(0), 0);
  EXPECT_EQ(KOR_LineZ(1, 0), 0) << "the indexes start again";
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_THAT(RefPos(), ElementsAre(0, 0, 1, 0, 0, 0));
  ExpectPositionsTrue(origin);
}

TEST_F(Flow, AResetWaitsTenPeriodsForTheTickAndOutlastsAnAbort) {
  Start({6}, 50);
  KOR_LineX(1000, 0);
  Step(10);
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(KOR_ResetMotion(), KOR_ERR_TIMEOUT);
  EXPECT_GT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(450));
  KOR_AbortMotion(0, 0);
  EXPECT_EQ(KOR_LineX(1, 0), KOR_ERR_PENDING);
  RunToRest();
  EXPECT_GT(Motors()[0], 0);
  EXPECT_EQ(RefPos()[0], 0);
}

TEST_F(Flow, AMoveThatIsAskedForDuringHomingRunsAfterIt) {
  KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0);
  KOR_CreateGroup(1, -1, -1, -1, -1, -1, 0);
  StartWithShortRamps();
  VCARD_SetHomeSensor(0, 1, 1'000'000, 1'000'001);
  const _HOME_CONFIG home = {3, 0, 1, 0, 0, 0, 20, 20, 10, 1, 0};
  KOR_SetHomeConfig(&home, 1, 0);
  ASSERT_EQ(KOR_Home(KOR_HOME_SKIP, 0, KOR_HOME_SKIP, KOR_HOME_SKIP, KOR_HOME_SKIP, KOR_HOME_SKIP, 0), KOR_OK);
  Step(5);
  EXPECT_GE(KOR_LineX(3, 0), 0);
  Step(20);
  EXPECT_EQ(Motors()[0], 0);
  KOR_AbortGoHomeEx();
  EXPECT_EQ(RunToRest(), KOR_STATUS_STOPPED);
  EXPECT_EQ(Motors()[0], 3000);
}

TEST_F(Flow, OfTwoPendingModeSwitchesTheLaterCounts) {
  StartWithShortRamps();
  KOR_SetIncrease(0);
  for (const bool on : {false, true}) {
    KOR_LineX(5, 0);
    Run(2);
    (on ? KOR_DisableMpg : KOR_EnableMpg)(0);
    (on ? KOR_EnableMpg : KOR_DisableMpg)(0);
    Run(2);
    EXPECT_EQ(KOR_GetMaxPulseStockNum(), 60) << "not while it moves";
    RunToRest();
    KOR_LineY(1, 0);
    Step(40);
    EXPECT_EQ(QueuedCommands(), on ? 1u : 0u) << "commands wait in handwheel mode";
    EXPECT_EQ(KOR_GetMaxPulseStockNum(), on ? 5 : 60);
  }
}

// Constant velocity and threading keep one command in the FIFOs; the threshold from before comes back with the last.
TEST_F(Flow, SteadyModesKeepTheFifoShortWhileTheyLast) {
  Start();
  KOR_SetMaxPulseStockNum(17);
  const std::pair<std::function<int()>, uint16_t> changes[] = {
      {[] { return KOR_EnableThreading(0); }, 1},
      {[] { return KOR_EnableConstantVelocity(0); }, 1},
      {[] { return KOR_DisableThreading(0); }, 1},
      {[] { return KOR_SetMaxPulseStockNum(9); }, 9},  // what the caller sets comes back at the end too
      {[] { return KOR_EnableThreading(0); }, 1},
      {[] { return KOR_DisableConstantVelocity(0) | KOR_DisableThreading(0); }, 9},
      {[] { return KOR_EnableAccDecAfterIPO(0); }, 9},
      {[] { return KOR_DisableAccDecAfterIPO(0); }, 9},
  };
  KOR_SetIncrease(0);
  for (const auto& [change, threshold] : changes) {
    change();
    Step();
    EXPECT_EQ(KOR_GetMaxPulseStockNum(), threshold);
    KOR_LineX(20, 0);
    Step(50);
    uint16_t stock = 0;
    EXPECT_EQ(KOR_GetCurPulseStockCount(&stock, 0, 0), KOR_OK);
    EXPECT_EQ(stock, threshold);
    EXPECT_EQ(VCARD_GetStock(0, 0), threshold);
    RunToRest();
  }
  ExpectPositionsTrue();
  EXPECT_EQ(RefPos()[0], 160);

  // Closing the last group of such a mode ends the mode too.
  KOR_EnableConstantVelocity(0);
  Step();
  EXPECT_EQ(KOR_GetMaxPulseStockNum(), 1);
  EXPECT_EQ(KOR_CloseGroup(0), KOR_OK);
  EXPECT_EQ(KOR_GetMaxPulseStockNum(), 9);
}

// What a card is asked for in the next tick, by anything other than its kernel driver.
std::vector<VCARD_Access> TransfersOfTick() {
  VCARD_StartLog(0);
  VCARD_Step(0, 1);
  VCARD_StopLog(0);
  std::vector<VCARD_Access> transfers;
  for (VCARD_Access access; VCARD_ReadLog(0, &access, 1) == 1;) {
    if (access.thread != 0) transfers.push_back(access);
  }
  return transfers;
}

TEST_F(Flow, AQueuedOutputThatTheCardDoesNotTakeIsAnError) {
  const std::function<int()> outputs[] = {[] { return KOR_QueueLIOOutputHigh(1, 0); },
                                          [] { return KOR_QueueRIOOutputValue(0xBEEF, 1, 2, 0); }};
  StartWithShortRamps();
  for (const auto& output : outputs) {
    SCOPED_TRACE(&output - outputs);
    Step();
    const std::vector<VCARD_Access> idle = TransfersOfTick();
    ASSERT_GE(output(), 0);
    const std::vector<VCARD_Access> switching = TransfersOfTick();
    ASSERT_EQ(KOR_GetErrorCode(0), 0);
    const auto same = [](const VCARD_Access& a, const VCARD_Access& b) {
      return a.offset == b.offset && a.isWrite == b.isWrite && a.value == b.value;
    };
    // The output's own transfers are where the two ticks part.
    const auto first = std::ranges::mismatch(idle, switching, same).in2 - switching.begin();
    ASSERT_LT(first, std::ssize(switching));

    ASSERT_GE(output(), 0);
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, static_cast<int>(first), 1);
    Step();
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
    EXPECT_EQ(ClearError(), KOR_OK);
  }
}

TEST_F(Flow, QueuedOutputsSwitchInTheirTurn) {
  constexpr int kFirstServoLine = 16;
  const auto lines = [] { return VCARD_GetLocalOutputs(0) >> kFirstServoLine & 0x7F; };
  StartWithShortRamps();
  WhileTicking([] { return KOR_EnableRIOSetControl(1, 0) | KOR_EnableRIOSlaveControl(1, 0); });
  EXPECT_EQ(KOR_QueueLIOOutputHigh(128, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_QueueRIOOutputValue(1, 2, 0, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_QueueRIOOutputValue(1, 0, 4, 0), KOR_ERR_ARGUMENT);

  EXPECT_EQ(KOR_QueueLIOOutputLow(0b1000101, 0), 0);
  KOR_LineX(10, 0);
  KOR_QueueLIOOutputHigh(0b1000001, 0);
  KOR_QueueRIOOutputValue(0xBEEF, 1, 2, 0);
  Run(20);
  EXPECT_EQ(lines(), 0b0111010u);
  EXPECT_EQ(VCARD_GetRemoteOutput(0, 1, 0, 2), 0);
  RunToRest();
  EXPECT_EQ(lines(), 0b1111011u);
  EXPECT_EQ(VCARD_GetRemoteOutput(0, 1, 0, 2), 0xBEEF);
}

// The numbers are the same on both buses.
TEST_F(Flow, OneProgramGivesTheseMotorPositions) {
  SetMechanics(2, [](_MAC_PARAM& m) { m.direction = 1, m.gearRatio = 1.5; });
  StartWithShortRamps();
  KOR_EnableBlend(0);
  KOR_Line(10, 2.5, -1, 0, 0, 0, 0, KOR_AXIS_ALL);
  KOR_ArcXY(14, 6, 10, 11, 0);
  KOR_DelayMotion(30, 0);
  KOR_HelicalXY_Z(7, 11, 2, 270, 0);
  KOR_PtP(0, 0, 0, 1.2345, -6, 3, 0, KOR_AXIS_ALL);
  const std::pair<std::function<void()>, Pulses> stages[] = {
      {[] {}, {9303, 2321, 1393}},                                  // in the blend
      {[] { KOR_OverrideSpeed(130, 0); }, {12'480, 10'063, 1500}},  // on the arc
      {[] { KOR_HoldMotion(0, 0); }, {6072, 13'853, 600}},          // on the helix, at 108 degrees
      {[] {}, {5236, 8572, -450}},                                  // and at 234
      {[] { KOR_ContiMotion(0); }, {109, 927, 0, 1234, -6000, 3000}},
      {[] { StepToStop(); }, {0, 0, 0, 1234, -6000, 3000}},
  };
  for (const auto& [act, motors] : stages) {
    act();
    Step(45);
    EXPECT_EQ(Motors(), motors);
    EXPECT_EQ(PulsePos(), motors);
  }
}

}  // namespace
