// Start-up, shutdown and groups.
#include <atomic>
#include <cmath>

#include "tests/motion/machine.h"

namespace {

using System = Machine;
using testing::ElementsAre;

TEST_F(System, RefusesBadCardLists) {
  const std::vector<_CARD_ENTRY> good(13, AddCards({6})[0]);
  for (const double period : {0.49, 50.01, double{NAN}})
    EXPECT_EQ(KOR_InitSystemEx(period, good.data(), 1), KOR_ERR_ARGUMENT);
  for (const uint16_t count : {0, 13}) EXPECT_EQ(KOR_InitSystem(5, good.data(), count), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_InitSystem(5, nullptr, 1), KOR_ERR_ARGUMENT);
  for (const _CARD_ENTRY bad : {_CARD_ENTRY{4, 0x240, 7, 0}, {0, 0x1F0, 7, 0}, {0, 0x3F8, 7, 0}, {1, 0x240, 9, 0}}) {
    EXPECT_EQ(KOR_InitSimulation(5, &bad, 1), KOR_ERR_ARGUMENT);
  }
  EXPECT_EQ(KOR_LineX(1, 0), KOR_ERR_NOT_RUNNING);
  EXPECT_EQ(KOR_GetFeedSpeed(0), -1.0);
}

TEST_F(System, OpensMovesAndClosesAtEveryPeriod) {
  int32_t motor = 0;
  const std::vector<_CARD_ENTRY> cards = AddCards({6});
  VCARD_Pause();
  for (const double period : {0.5, 1.0, 2.5, 10.0, 44.0, 50.0}) {
    SCOPED_TRACE(period);
    ASSERT_EQ(WhileTicking([&] { return KOR_InitSystemEx(period, cards.data(), 1); }), KOR_OK);
    EXPECT_EQ(KOR_InitSystem(5, cards.data(), 1), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_InitSimulation(5, cards.data(), 1), KOR_ERR_FAILED);
    KOR_SetAccTime(1e-6, 0);
    EXPECT_NEAR(KOR_GetAccTime(0), period, 0.8192) << "one tick";
    KOR_SetFeedSpeed(20, 0);
    EXPECT_EQ(KOR_LineX(3.217, 0), 0);
    StepToStop();
    EXPECT_EQ(Motors()[0], motor += 3217);
    EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
    EXPECT_EQ(KOR_GetCmdQueueSize(0), 0);
  }
}

TEST_F(System, SimulatesWithoutTouchingACard) {
  for (const int period : {1, 50}) {
    VCARD_RemoveAll();
    StartSimulation(period);
    EXPECT_EQ(VCARD_CountRegistrations(), 0);
    EXPECT_EQ(KOR_GetMaxPulseStockNum(), 1);
    KOR_SetAccTime(50, 0);
    KOR_SetDecTime(50, 0);
    KOR_Line(1.001, -2.002, 0.29, 0, 0, -0.0009, 0, KOR_AXIS_ALL);
    WaitUntil([] { return KOR_GetMotionStatus(0) == KOR_STATUS_STOPPED; });
    EXPECT_THAT(PulsePos(), ElementsAre(1001, -2002, 290, 0, 0, 0));
    KOR_DefineOrigin(1, 0);
    EXPECT_THAT(PulsePos(), ElementsAre(1001, 0, 290, 0, 0, 0));
    KOR_CloseSystem();
  }
}

TEST_F(System, AFailedInitLeavesNothingBehind) {
  std::vector<_CARD_ENTRY> cards = AddCards({6, 6});
  VCARD_SetFaults(1, VCARD_FAULT_IN_USE);
  EXPECT_EQ(KOR_InitSystem(50, cards.data(), 2), KOR_ERR_FAILED);
  VCARD_SetFaults(0, VCARD_FAULT_SILENT);
  EXPECT_EQ(KOR_InitSystem(14, cards.data(), 1), KOR_ERR_FAILED) << "no tick comes";
  EXPECT_EQ(VCARD_CountRegistrations(), 0);

  VCARD_RemoveAll();
  Start();
  EXPECT_EQ(KOR_GetCmdQueueSize(0), 10000);
}

TEST_F(System, TwelveCardsDriveSeventyTwoGroups) {
  for (int group = 0; group < KOR_MAX_GROUPS; ++group) {
    ASSERT_EQ(KOR_CreateGroupEx(-1, group % 6, -1, -1, -1, -1, group / 6, 4), group);
  }
  EXPECT_EQ(KOR_CreateGroup(-1, -1, -1, -1, -1, -1, 0), KOR_ERR_NO_FREE_GROUP);
  Start(std::vector(12, 6));
  for (int group = 0; group < KOR_MAX_GROUPS; ++group) {
    KOR_SetFeedSpeed(50, group);
    KOR_LineY(group - 30.5, group);
  }
  for (int group = 0; group < KOR_MAX_GROUPS; ++group) {
    StepToStop(group);
    EXPECT_EQ(Motors(group / 6)[group % 6], group * 1000 - 30500);
  }
}

TEST_F(System, GroupsShareNoChannelAndStartWhereTheyStand) {
  ASSERT_EQ(KOR_CreateGroup(0, 1, -1, -1, -1, -1, 0), 0);
  EXPECT_EQ(KOR_SetMirrorAxis(3, -1, -1, -1, -1, -1, 0), 0);
  for (const int32_t taken : {1, 3, 6, -2}) EXPECT_EQ(KOR_CreateGroup(taken, -1, -1, -1, -1, -1, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_CreateGroup(2, 2, -1, -1, -1, -1, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_CreateGroupEx(2, -1, -1, -1, -1, -1, 0, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetMirrorAxis(3, -1, -1, -1, -1, -1, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_CreateGroup(2, -1, -1, -1, -1, -1, 0), 1);
  EXPECT_EQ(KOR_CreateGroup(4, -1, -1, -1, -1, -1, 0), 2);
  Start();

  KOR_LineY(100, 0);
  Step(100);
  EXPECT_EQ(KOR_CloseGroup(0), KOR_OK);
  const int32_t stoppedAt = Motors()[1];
  EXPECT_EQ(KOR_CloseAllGroups(), KOR_OK);
  EXPECT_EQ(KOR_CloseGroup(2), KOR_ERR_ARGUMENT) << "also past the gap";
  ASSERT_EQ(KOR_CreateGroup(1, -1, -1, -1, -1, -1, 0), 0);
  Step(100);
  EXPECT_EQ(Motors()[1], stoppedAt);
  EXPECT_EQ(RefPos()[0], stoppedAt / kPulsesPerUnit);
  KOR_SetIncrease(0);
  KOR_LineX(0.5, 0);
  StepToStop();
  EXPECT_EQ(Motors()[1], stoppedAt + 500);
}

TEST_F(System, AChannelThatTheCardLacksStaysAtZero) {
  Start({4});
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 7), 1) << "on a card that is not open";
  KOR_Line(1, 2, 3, 4, 5, 6, 0, KOR_AXIS_ALL);
  KOR_LineX(0.1, 1);
  StepToStop(0);
  StepToStop(1);
  EXPECT_THAT(Motors(), ElementsAre(1000, 2000, 3000, 4000, 5000, 0));
  EXPECT_THAT(RefPos(), ElementsAre(1, 2, 3, 4, 5, 0));
  EXPECT_EQ(RefPos(1)[0], 0);
}

TEST_F(System, TheCycleRoutineMayWaitForTheTickAndCloseTheSystem) {
  static std::atomic<int> reset, closed;
  reset = closed = 1;
  Start();
  KOR_LineX(100, 0);
  Step(20);
  KOR_SetCycleInterruptRoutine([](void*) MOVER_CALL { reset = KOR_ResetMotion(); });
  Step();
  EXPECT_EQ(reset, KOR_OK);
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_STOPPED);
  KOR_SetCycleInterruptRoutine([](void*) MOVER_CALL { closed = KOR_CloseSystem(); });
  Step();
  WaitUntil([] { return closed == KOR_OK; });
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_ERR_NOT_RUNNING);
}

}  // namespace
