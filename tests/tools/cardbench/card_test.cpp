#include <gmock/gmock.h>

#include <limits>
#include <utility>
#include <vector>

#include "tests/tools/cardbench/fixtures.h"
#include "tools/cardbench/card/configure.h"
#include "tools/cardbench/card/pages.h"

namespace cardbench {
namespace {

using testing::ElementsAre;
using Limits = std::numeric_limits<int32_t>;

class Running : public BenchTest {
 protected:
  void SetPattern(int axis, int32_t pulse, int32_t times, int32_t repeat, bool reverse) {
    settings_.dda.pulse[axis] = pulse;
    settings_.dda.times[axis] = times;
    settings_.dda.repeat[axis] = repeat;
    settings_.dda.reverse[axis] = reverse;
  }

  // What each motor receives in each period in which it moves.
  static PerChannel<std::vector<int32_t>> Watch(int periods) {
    PerChannel<std::vector<int32_t>> moves;
    while (periods-- > 0) {
      PerChannel<> before;
      for (int axis = 0; axis < kChannels; ++axis) before[axis] = Motor(axis);
      Step(1);
      for (int axis = 0; axis < kChannels; ++axis) {
        if (Motor(axis) != before[axis]) moves[axis].push_back(Motor(axis) - before[axis]);
      }
    }
    return moves;
  }
};

TEST_F(Running, ThePatternArrivesAtTheMotors) {
  SetPattern(0, 10, 2, 3, true);
  SetPattern(1, 32768, 1, 2, true);
  SetPattern(2, -1000000, 2, 1, false);
  SetPattern(3, 10, 0, Limits::max(), false);
  SetPattern(4, 10, -5, -5, false);
  SetPattern(5, 10, 5, 0, false);
  Start();
  const auto moves = Watch(20);
  EXPECT_THAT(moves[0], ElementsAre(10, 10, -10, -10, 10, 10));
  EXPECT_THAT(moves[1], ElementsAre(32767, -32767));
  EXPECT_THAT(moves[2], ElementsAre(-32767, -32767));
  for (const int axis : {3, 4, 5}) EXPECT_THAT(moves[axis], ElementsAre()) << "axis " << axis;
}

TEST_F(Running, EitherInterruptKeepsALongPatternFedWithoutAGap) {
  struct Case {
    int cycle, stock, commands;
  };
  for (const Case c : {Case{1, 0, 300}, Case{0, 1, 300}, Case{1, 1, 300}, Case{0, 0, 64}}) {
    SCOPED_TRACE(testing::Message() << "cycle " << c.cycle << ", stock " << c.stock);
    SetPattern(2, 7, 100, 3, false);
    settings_.dda.cycleInterrupt = c.cycle;
    settings_.dda.stockInterrupt[2] = c.stock;
    const int32_t start = Motor(2);
    Start();
    Step(c.commands);
    EXPECT_EQ(Motor(2) - start, 7 * c.commands);
    Step(10);
    EXPECT_EQ(Motor(2) - start, 7 * c.commands);
    EXPECT_EQ(VCARD_GetRefusedCommands(kSlot, 2), 0);
    CloseCard(bench_);
  }
}

TEST_F(Running, ACycleInterruptAloneAddsOneCommand) {
  int stockBeforeTheFirstFilling = -1;
  bench_.wait = [&](auto) {
    Step(5);
    stockBeforeTheFirstFilling = VCARD_GetStock(kSlot, 0);
  };
  settings_.dda.stockInterrupt = {};
  settings_.dda.startEngine = 0;
  Start();
  EXPECT_EQ(stockBeforeTheFirstFilling, 5);
  Step(5);
  EXPECT_EQ(VCARD_GetStock(kSlot, 0), 64);
  EXPECT_EQ(Motor(0), 0);
}

// The card's cycle interrupt feeds from its own thread while RUN makes the first filling.
TEST_F(Running, InRealTimeNoCommandIsLostOrSentTwice) {
  for (int axis = 0; axis < kChannels; ++axis) SetPattern(axis, 3 + axis, 50, 3, true);
  settings_.dda.ddaTime = 1;
  bench_.wait = [](auto) {};
  VCARD_Resume();
  Start();
  StatusPages pages(bench_);
  for (int axis = 0; axis < kChannels; ++axis) {
    while (bench_.feeder.CommandsSent(axis) < 150 || VCARD_GetStock(kSlot, axis) > 0) {
      pages.Refresh();
      ConfigureLio(bench_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Motor(axis), 50 * (3 + axis));
  }
}

TEST_F(Running, EveryModulesSettingsReachItsRegisters) {
  _DDA_SETTING& dda = settings_.dda;
  dda.ddaTime = 100, dda.minStock = 12, dda.outputFormat[1] = 2, dda.pulseWidth[1] = 99;
  dda.cycleInterrupt = dda.outputEnable[3] = dda.stockInterrupt[4] = 0;
  dda.inverseA[1] = dda.inverseB[2] = dda.swapAB[3] = 1;

  _ENC_SETTING& enc = settings_.enc;
  enc.inverseA[0] = enc.inverseB[1] = enc.inverseC[2] = enc.swapAB[3] = enc.comparatorInt[4] = 1;
  enc.latchLio[4][0] = enc.latchRio[4][1] = enc.latchAdc[4][1] = enc.indexLatch[4][0] = 1;
  enc.inputType[3] = 2, enc.inputRate[3] = 1, enc.repeatTrigger[4] = 0, enc.indexTrigger[5] = 0;
  enc.compareValue[4] = -2;

  _PCL_SETTING& pcl = settings_.pcl;
  pcl.mGain[2] = 77, pcl.sGain[2] = -3, pcl.overflowTrigger[1] = 0, pcl.errorCounter[4] = 0;

  _LIO_SETTING& lio = settings_.lio;
  lio.ldoBit[1] = lio.ldoBit[27] = lio.outputGroup[0] = lio.timerEnable = lio.wdogEnable = 1;
  lio.timerPeriod = 20, lio.wdogTimer = 1010, lio.wdogReset = 0x12345, lio.ldiIntType[7] = 2, lio.dfiIntType[1] = 3;

  _RIO_SETTING& rio = settings_.rio;
  rio.outputBit[1][17] = rio.outputBit[1][63] = 1;
  rio.clockDivider[1] = 33, rio.maxTransError[1] = 9, rio.inputTrigger[1][2] = 2;
  rio.enableSlave[0] = rio.transErrorTrigger[0] = 0;

  _DAC_SETTING& dac = settings_.dac;
  dac.encTrigger[3][5] = dac.adcTrigger[3][0] = dac.lioTrigger[3][1] = dac.rioTrigger[3][7] = 1;
  dac.source[1] = dac.trigger[2] = 1, dac.source[0] = 2, dac.preload[3] = 10;

  _ADC_SETTING& adc = settings_.adc;
  adc.compareValue[0] = 0x200, adc.compareType[0] = 3, adc.compareValue[1] = 0xE00, adc.compareValue[2] = 0x800;
  adc.conversionType[6] = adc.tagInterrupt = 1, adc.channelEnable[7] = 0;
  adc.singleChannel = 2, adc.tagChannel = 5, adc.compareMask = 3;

  Start();
  const auto expect = [](const char* module, std::initializer_list<std::pair<int, int>> words) {
    for (const auto& [offset, word] : words) EXPECT_EQ(Register(offset), word) << module << " register " << offset;
  };
  expect("DDA", {{58, 0x5000 + 121}, {60, 12}, {56, 0x2FB7}, {46, 0x9000 + 99}, {48, 0x4000 + 40}, {50, 0x2000 + 40}});
  expect("ENC input", {{68, 0xC8}, {76, 0xC4}, {84, 0xC1}, {100, 0x62}, {90, 0x8064}});
  expect("ENC events", {{110, 0x5211}, {102, 0x8008}, {104, 0xFFFE}, {106, 0xFFFF}, {120, 0x1A}});
  expect("PCL", {{292, 0xB00 + 77}, {300, 0x3D}, {302, 0x802F}});
  expect("LIO", {{256, 2}, {258, 0x800}, {260, 0x331}, {262, 0x8000}, {264, 0x400C}});
  expect("LIO timers", {{266, 0x3500}, {268, 0xC}, {270, 0x2345}, {272, 1}, {274, 50}});
  expect("RIO", {{194, 2}, {198, 0x8000}, {216, 33}, {218, 0x99}, {220, 0x120}, {186, 8}, {188, 0}});
  expect("DAC", {{344, 0x800A}, {346, 0x204}, {354, 0x7FFF}, {356, 0x120}, {358, 0x8002}});
  expect("ADC", {{240, 2}, {242, 50}, {244, 0x407F}, {246, 0xF52}});

  // A code is worth 10 V / 2048; -10 V is beyond the card's range and is refused.
  const float volts[] = {2.5, -2.5, 0};
  for (uint16_t channel = 0; channel < 3; ++channel) {
    float compare = 99;
    VARNO_ADC_GetCompValue(channel, &compare, 0);
    EXPECT_NEAR(compare, volts[channel], 0.01) << "channel " << channel;
  }
  EXPECT_EQ(Register(224) >> 12, 3);
}

TEST_F(Running, ATimerCountBeyond32BitsDoesNotWrapIntoAShortPeriod) {
  settings_.lio.timerPeriod = 1;
  Start();
  settings_.lio.timerPeriod = 107375;  // 2^32 + 32704 cycles
  ConfigureLio(bench_);
  EXPECT_EQ(Register(266), 40000);
}

TEST_F(Running, TheWatchdogIsRefreshedUpToItsLimitAndThenExpires) {
  _LIO_SETTING& lio = settings_.lio;
  lio.timerEnable = lio.wdogEnable = 1, lio.timerPeriod = 10, lio.wdogTimer = 50;
  Start();
  Step(30);
  EXPECT_EQ(VCARD_GetWatchdogResets(kSlot), 0);

  const int32_t limit = lio.refreshTimes = bench_.counts.watchdogRefreshes + 3;
  ConfigureLio(bench_);
  Step(30);
  EXPECT_EQ(bench_.counts.watchdogRefreshes, limit);
  EXPECT_EQ(VCARD_GetWatchdogResets(kSlot), 1);
}

TEST_F(Running, TheModelChoosesTheCardAndAFailureChangesNothing) {
  settings_.cardIndex = 11;
  ASSERT_TRUE(StartCardRun(bench_, CardModel::kFourAxis));
  VCARD_Step(VCARD_SLOT_PCI4, 200);
  EXPECT_EQ(VCARD_GetMotorPosition(VCARD_SLOT_PCI4, 0), 1000);
  EXPECT_EQ(Motor(0), 0);
  CloseCard(bench_);
  EXPECT_EQ(VCARD_CountRegistrations(), 0);

  VCARD_SetFaults(kSlot, VCARD_FAULT_IN_USE);
  EXPECT_FALSE(StartCardRun(bench_, CardModel::kSixAxis));
  EXPECT_FALSE(OpenCardForHoming(bench_, CardModel::kSixAxis));
  EXPECT_FALSE(settings_.running);
  EXPECT_EQ(bench_.feeder.CommandsSent(0), 100);
}

// The sanitizers judge this one.
TEST_F(Running, NoValueInAFileCrashesARunOrAPage) {
  for (const int32_t value : {Limits::min(), -1, 0, Limits::max()}) {
    Flood(settings_, value);
    settings_.lio.wdogTimer = Limits::min();
    Start();
    Step(3);
    StatusPages pages(bench_);
    for (int page = 0; page <= static_cast<int>(Page::kDac); ++page) {
      pages.Select(static_cast<Page>(page));
      pages.Refresh();
    }
    CloseCard(bench_);
  }
}

class Homing : public BenchTest {
 protected:
  // Leaves the card open, as STOP would find it.
  HomingResult Home(CardModel model = CardModel::kSixAxis) {
    CloseCard(bench_);
    if (!OpenCardForHoming(bench_, model)) return {.tookCommands = false};
    return HomeCard(bench_);
  }

  // One index for each axis.
  static void PlaceIndexes(int slot, const PerChannel<>& index) {
    for (int axis = 0; axis < kChannels; ++axis) VCARD_SetIndexPulses(slot, axis, index[axis], 0);
  }

  // Counts down as the motor goes forward, as an encoder wired the other way round does. HOME resets the card first,
  // so this is done at its first wait, and the counting direction then holds for the rest of the run.
  void CountDown() {
    bench_.wait = [reversed = false](auto) mutable {
      if (!std::exchange(reversed, true)) {
        for (uint16_t axis = 0; axis < kChannels; ++axis) VARNO_ENC_EnableInAInverse(axis, 0);
      }
      Step(1);
    };
  }

  // Steps as the bench's waits do and keeps the lowest and highest position of each motor meanwhile.
  void WatchTheWay() {
    const auto wait = bench_.wait;
    bench_.wait = [this, wait](auto time) {
      wait(time);
      for (int axis = 0; axis < kChannels; ++axis) {
        lowest_[axis] = std::min(lowest_[axis], Motor(axis));
        highest_[axis] = std::max(highest_[axis], Motor(axis));
      }
    };
  }

  static constexpr int32_t kTravel = 12000, kFarAway = 1000000;
  PerChannel<> lowest_{}, highest_{};
};

TEST_F(Homing, EachAxisEndsOnTheLastIndexOfItsWayOutWhicheverWayItsEncoderCounts) {
  struct Case {
    const char* name;
    bool countsDown;
    int32_t first, spacing;  // of the indexes, in motor positions
    PerChannel<> end;
  };
  const PerChannel<> kEverySeventyHundred = {11950, 11950, 11950, 11950, 11950, 11950};
  const Case cases[] = {
      {"up, at 50 + 700 k", false, 50, 700, kEverySeventyHundred},
      {"down, at 50 + 700 k", true, 50, 700, kEverySeventyHundred},
      {"up, at the end of the way", false, kTravel, 0, Filled(kTravel)},
      {"down, at 1", true, 1, 0, Filled(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseCard(bench_);
    VCARD_RestoreDefaults();
    VCARD_Pause();
    bench_.wait = [](auto) { Step(1); };
    if (c.countsDown) CountDown();
    WatchTheWay();
    for (int axis = 0; axis < kChannels; ++axis) VCARD_SetIndexPulses(kSlot, axis, c.first, c.spacing);
    lowest_ = highest_ = {};

    const HomingResult result = Home();
    EXPECT_EQ(HomingMessage(result), "Homming is Sucessful !");
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      int32_t count = -1;
      VARNO_ENC_GetValue(axis, &count, 0);
      EXPECT_EQ(count, 0);
      EXPECT_EQ(Motor(axis), c.end[axis]) << "axis " << axis;
      EXPECT_EQ(lowest_[axis], 0) << "axis " << axis;
      EXPECT_EQ(highest_[axis], kTravel) << "axis " << axis;
      EXPECT_EQ(VCARD_GetRefusedCommands(kSlot, axis), 0);
    }
  }
  EXPECT_EQ(VCARD_GetLocalOutputs(kSlot) >> 16 & 0xFF, 0U) << "servos, position ready and pulse/DAC are on";
}

// The latches of the first run are still there in the second, which must not go back by them.
TEST_F(Homing, AnAxisThatMeetsNoIndexFailsAndGoesBackToItsStart) {
  PlaceIndexes(kSlot, Filled(3000));
  ASSERT_EQ(HomingMessage(Home()), "Homming is Sucessful !");
  const PerChannel<> start = Filled(3000);
  ASSERT_EQ(PerChannel<>({Motor(0), Motor(1), Motor(2), Motor(3), Motor(4), Motor(5)}), start);

  PlaceIndexes(kSlot, {6000, kFarAway, 6000, 6000, kFarAway, kFarAway});
  const HomingResult result = Home();
  EXPECT_EQ(result.missedIndex, PerChannel<bool>({false, true, false, false, true, true}));
  EXPECT_EQ(HomingMessage(result), "Homming failed : no index on axis 1, 4, 5 !");
  for (int axis : {1, 4, 5}) EXPECT_EQ(Motor(axis), start[axis]) << axis;
}

TEST_F(Homing, AFourAxisCardIsJudgedByItsFourEncoders) {
  PlaceIndexes(VCARD_SLOT_PCI4, {3000, 3000, 3000, kFarAway, kFarAway, kFarAway});
  bench_.wait = [](auto) { VCARD_Step(VCARD_SLOT_PCI4, 1); };
  EXPECT_EQ(HomingMessage(Home(CardModel::kFourAxis)), "Homming failed : no index on axis 3 !");
}

// An encoder that slips after the way out makes its counter disagree with the motor. The axis then ends off its index,
// or does not know where its index lies, and HOME says so; either way it stays on the stretch that it has travelled.
TEST_F(Homing, AnEncoderThatSlipsIsReportedAndNeverDrivesBeyondTheWayOut) {
  struct Slip {
    int32_t index, counts;  // an index where the slip ends, or 0 for none, and the slip
  };
  const std::array slips = {Slip{0, 500}, Slip{-7500, -19500}, Slip{-52000, -64000}, Slip{0, -kTravel}};
  bool slipped = false;
  bench_.wait = [&](auto) {
    Step(1);
    if (Motor(0) != kTravel || std::exchange(slipped, true)) return;
    for (int axis = 0; axis < static_cast<int>(slips.size()); ++axis) {
      if (slips[axis].index != 0) VCARD_SetIndexPulses(kSlot, axis, slips[axis].index, 0);
      VCARD_MoveEncoder(kSlot, axis, slips[axis].counts);
    }
  };
  WatchTheWay();
  PlaceIndexes(kSlot, {11950, 11950, 11950, 11950, 11950, 11950});
  const HomingResult result = Home();
  EXPECT_EQ(HomingMessage(result), "Homming failed : off its index on axis 0, 1, 2, 3 !");
  const PerChannel<> ends = {11950, 7500, 0, 0, 11950, 11950};
  for (int axis = 0; axis < kChannels; ++axis) {
    EXPECT_EQ(Motor(axis), ends[axis]) << "axis " << axis;
    EXPECT_EQ(lowest_[axis], 0) << "axis " << axis;
    EXPECT_EQ(highest_[axis], kTravel) << "axis " << axis;
  }
}

TEST_F(Homing, ACardThatStopsTakingCommandsIsAFailureNotAHang) {
  for (const int periodsUntilStall : {0, 70}) {
    int periods = 0;
    bench_.wait = [&](auto) { Step(periods++ < periodsUntilStall ? 1 : 0); };
    const HomingResult result = Home();
    EXPECT_EQ(HomingMessage(result), "Homming failed : the card does not take its commands !");
  }
}

}  // namespace
}  // namespace cardbench
