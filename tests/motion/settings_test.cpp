// Channel parameters, the settings of a group, and the command queue's bookkeeping.
#include <cstring>

#include "tests/motion/running.h"

namespace {

using Settings = Running;
using testing::ElementsAre;

// Each change makes a sound record one that is refused, and of which nothing is stored.
template <class Record>
void ExpectRefused(int(MOVER_CALL* set)(const Record*, uint16_t, uint16_t),
                   int(MOVER_CALL* get)(Record*, uint16_t, uint16_t), const std::vector<void (*)(Record&)>& changes) {
  Record sound;
  ASSERT_EQ(get(&sound, 1, 0), KOR_OK);
  ASSERT_EQ(set(&sound, 1, 0), KOR_OK);
  for (const auto& change : changes) {
    Record record = sound;
    change(record);
    EXPECT_EQ(set(&record, 1, 0), KOR_ERR_ARGUMENT) << "change " << &change - changes.data();
    get(&record, 1, 0);
    EXPECT_EQ(std::memcmp(&record, &sound, sizeof sound), 0) << "change " << &change - changes.data();
  }
  EXPECT_EQ(set(&sound, 7, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(get(&sound, 0, 12), KOR_ERR_ARGUMENT);
}

template <class R>
const std::vector<void (*)(R&)> kBadMechanics = {
    [](R& r) { r.maxRpm = 0; },
    [](R& r) { r.pulsesPerRev = 0; },
    [](R& r) { r.pulsesPerRev = 0x80000000; },
    [](R& r) { r.pitch = 0; },
    [](R& r) { r.gearRatio = -1; },
    [](R& r) { r.positiveLimit = -1; },
    [](R& r) { r.negativeLimit = 1; },
    [](R& r) { r.positiveOffset = -1; },
    [](R& r) { r.positiveLimit = 5, r.positiveOffset = 10; },
    [](R& r) { r.negativeLimit = -5, r.negativeOffset = 10; },
    [](R& r) { r.pulseFormat = 4; },
    [](R& r) { r.pulseWidth = 0; },
    [](R& r) { r.controlMode = 2; },
    [](R& r) { r.positiveSwitch = 3; },
    [](R& r) { r.negativeSwitch = 3; },
};

template <class R>
const std::vector<void (*)(R&)> kBadHoming = {
    [](R& r) { r.mode = 20; },       [](R& r) { r.direction = 2; },    [](R& r) { r.sensorLevel = 2; },
    [](R& r) { r.indexCount = -1; }, [](R& r) { r.accTime = 0; },      [](R& r) { r.decTime = 0; },
    [](R& r) { r.firstSpeed = 0; },  [](R& r) { r.secondSpeed = -1; }, [](R& r) { r.mode = 7, r.secondSpeed = 0; },
};

TEST_F(Settings, UnsoundRecordsAreRefusedWhole) {
  ExpectRefused(KOR_SetMacParam, KOR_GetMacParam, kBadMechanics<_MAC_PARAM>);
  ExpectRefused(KOR_SetMacParamEx, KOR_GetMacParamEx, kBadMechanics<_MAC_PARAM_EX>);
  ExpectRefused(KOR_SetMachParam, KOR_GetMachParam, kBadMechanics<_MACH_PARAM>);
  ExpectRefused(KOR_SetHomeConfig, KOR_GetHomeConfig, kBadHoming<_HOME_CONFIG>);
  ExpectRefused(KOR_SetHomeConfigEx, KOR_GetHomeConfigEx, kBadHoming<_HOME_CONFIG_EX>);
  using E = _ENCODER_CONFIG;
  ExpectRefused(
      KOR_SetEncoderConfig, KOR_GetEncoderConfig,
      {[](E& r) { r.type = 4; }, [](E& r) { r.rate = 3; }, [](E& r) { r.invertA = 2; }, [](E& r) { r.swapAB = 2; }});
  using M = _MACH_PARAM;
  ExpectRefused(KOR_SetMachParam, KOR_GetMachParam,
                {[](M& r) { r.indexDirection = 2, r.pitch = 3; }, [](M& r) { r.encoder.rate = 3, r.homeMode = 5; }});
}

TEST_F(Settings, TheRecordsAreViewsOfOneRow) {
  const _HOME_CONFIG_EX home = {8, 0, 0, 1, 2, 0, 10, 20, 30, 0, 1, 40, 50, 60, 7, 8};
  const _MACH_PARAM all = {1, 3000, 4096, 5, 2, 100, -50, 10, 20, 2, 40, 0, 0, 2, 1, 1, 1, -4.5, {3, 1, 0, 1, 0, 2},
                           0, 0,    1};
  ASSERT_EQ(KOR_SetHomeConfigEx(&home, 2, 3), KOR_OK);
  _HOME_CONFIG_EX h;
  KOR_GetHomeConfigEx(&h, 2, 3);
  EXPECT_EQ(h.indexDirection, 0) << "only modes 0..2 have one";
  ASSERT_EQ(KOR_SetMachParam(&all, 2, 3), KOR_OK);

  using List = std::vector<double>;
  const auto list = [](auto... values) { return List{static_cast<double>(values)...}; };
  _MAC_PARAM_EX m;
  KOR_GetMacParamEx(&m, 2, 3);
  EXPECT_EQ(list(m.direction, m.maxRpm, m.pulsesPerRev, m.pitch, m.gearRatio, m.positiveLimit, m.negativeLimit,
                 m.positiveOffset, m.negativeOffset, m.pulseFormat, m.pulseWidth, m.positiveSwitch, m.negativeSwitch),
            (List{1, 3000, 4096, 5, 2, 90, -30, 0, 0, 2, 40, 0, 1}));
  _ENCODER_CONFIG e;
  KOR_GetEncoderConfig(&e, 2, 3);
  EXPECT_EQ(list(e.type, e.invertA, e.invertB, e.invertC, e.swapAB, e.rate), (List{3, 1, 0, 1, 0, 2}));
  KOR_GetHomeConfigEx(&h, 2, 3);
  EXPECT_EQ(list(h.mode, h.direction, h.sensorLevel, h.indexDirection, h.indexCount, h.accTime, h.decTime, h.firstSpeed,
                 h.secondSpeed, h.offset, h.settleTime, h.settleWait, h.settleBudget, h.settleTolerance,
                 h.correctionTolerance),
            (List{2, 1, 1, 1, 2, 10, 20, 30, 30, -4.5, 40, 50, 60, 7, 8}));
}

TEST_F(Settings, ARunningSystemKnowsWhichChannelsItHas) {
  EXPECT_EQ(KOR_GetConvFactor(0, 0), 0);
  Start({4});
  const _MAC_PARAM mechanics = StandardMechanics();
  const _ENCODER_CONFIG encoder = {0, 0, 0, 0, 0, 4};
  EXPECT_EQ(KOR_SetMacParam(&mechanics, 4, 0), KOR_OK);
  EXPECT_EQ(KOR_SetMacParam(&mechanics, 5, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetMacParam(&mechanics, 0, 1), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetEncoderConfig(&encoder, 5, 0), KOR_OK) << "the extra encoder";
}

TEST_F(Settings, NewParametersWaitForTheUpdateAndTheNextLineRuns) {
  constexpr int kOutput0 = 44, kInput0 = 68, kInput6 = 132;  // registers
  StartWithShortRamps();
  KOR_LineX(5, 0);
  Step(3);
  SetMechanics(0, [](_MAC_PARAM& m) { m.direction = 1, m.gearRatio = 2, m.pulseFormat = 2, m.pulseWidth = 33; });
  const _ENCODER_CONFIG encoder = {2, 1, 0, 1, 0, 2};
  for (const uint16_t channel : {0, 6}) KOR_SetEncoderConfig(&encoder, channel, 0);
  RunToRest();
  EXPECT_EQ(Motors()[0], 5000);
  EXPECT_EQ(KOR_GetConvFactor(0, 0), 1000);

  EXPECT_EQ(WhileTicking([] { return KOR_UpdateParam() | KOR_LineX(1, 0); }), KOR_OK);
  RunToRest();
  EXPECT_EQ(Motors()[0], 3000);
  EXPECT_EQ(KOR_GetConvFactor(0, 0), -2000);
  EXPECT_EQ(VCARD_GetLastWrite(0, kOutput0), 2 << 11 | 33);
  for (const int input : {kInput0, kInput6}) EXPECT_EQ(VCARD_GetLastWrite(0, input), 0b10'10'1001);
}

TEST_F(Settings, AnUpdateStopsAMoveRatherThanRescaleIt) {
  StartWithShortRamps();
  KOR_LineX(1e6, 0);
  Step(100);
  SetMechanics(0, [](_MAC_PARAM& m) { m.gearRatio = 10; });
  const double since = VCARD_GetTime();
  const int32_t before = Motors()[0];
  ASSERT_EQ(WhileTicking(KOR_UpdateMachParam), KOR_OK);
  const int32_t stopped = Motors()[0];
  EXPECT_LE(stopped - before, (VCARD_GetTime() - since) / kPeriod * kFullStep);
  Step(70);
  EXPECT_EQ(Motors()[0], stopped);
  EXPECT_EQ(RefPos()[0], 0);
}

TEST_F(Settings, EachNumberIsCheckedRoundedAndReadBack) {
  using Set = std::function<double(double, uint16_t)>;
  using Get = std::function<double(uint16_t)>;
  struct Row {
    const char* name;
    Set set;
    Get get;
    double initial;
    std::vector<std::pair<double, double>> stored;  // given, and read back
    std::vector<double> refused;
    bool echoes = false;  // the setter returns what it has stored
  };
  const auto ramp = [](const char* name, Set set, Get get) {
    return Row{name, set, get, 300, {{0, 0}, {0.1, kPeriod}, {7 * kPeriod, 7 * kPeriod}, {50, 11 * kPeriod}}, {-1}};
  };
  const auto curve = [](const char* name, decltype(&KOR_SetAccType) set, Get get) {
    const Set byLetter = [set](double letter, uint16_t group) { return set(static_cast<char>(letter), group); };
    return Row{name, byLetter, get, CURVE_S, {{'t', CURVE_T}, {'s', CURVE_S}, {'T', CURVE_T}, {'S', CURVE_S}}, {'x'}};
  };
  // Given and read back: the system maximum is 100, and infinity asks for as fast as allowed.
  const std::vector<std::pair<double, double>> speeds = {{-20, 20},        {HUGE_VAL, 100}, {-20, 20},
                                                         {-HUGE_VAL, 100}, {-20, 20},       {500, 100}};
  const Row rows[] = {
      ramp("acceleration", KOR_SetAccTime, KOR_GetAccTime),
      ramp("deceleration", KOR_SetDecTime, KOR_GetDecTime),
      ramp("handwheel acceleration", KOR_SetMpgAccTime, KOR_GetMpgAccTime),
      ramp("handwheel deceleration", KOR_SetMpgDecTime, KOR_GetMpgDecTime),
      curve("acceleration curve", KOR_SetAccType, KOR_GetAccType),
      curve("deceleration curve", KOR_SetDecType, KOR_GetDecType),
      {"feed", KOR_SetFeedSpeed, KOR_GetFeedSpeed, 1, speeds, {0, NAN}, true},
      {"dry-run feed", KOR_SetDryRunFeedSpeed, KOR_GetDryRunFeedSpeed, 0, speeds, {0, NAN}, true},
      {"point to point", KOR_SetPtPSpeed, KOR_GetPtPSpeed, 1, {{100, 100}, {0.5, 0.5}}, {0, 100.5}, true},
      {"check time", KOR_SetInPosCheckTime, KOR_GetInPosStableTime, 1000, {{250, 250}}, {}},
  };
  KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0);
  KOR_CreateGroup(1, -1, -1, -1, -1, -1, 0);
  for (const Row& row : rows) EXPECT_EQ(row.set(1, 1), KOR_ERR_NOT_RUNNING) << row.name;
  EXPECT_EQ(KOR_GetPtPSpeed(1), 1);
  Start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.set(1, 2), KOR_ERR_NO_GROUP);
    EXPECT_EQ(row.get(2), KOR_ERR_NO_GROUP);
    for (const double value : row.refused) EXPECT_EQ(row.set(value, 1), KOR_ERR_ARGUMENT);
    EXPECT_EQ(row.get(1), row.initial);
    for (const auto& [given, stored] : row.stored) {
      EXPECT_EQ(row.set(given, 1), row.echoes ? stored : 0);
      EXPECT_EQ(row.get(1), stored);
    }
  }
}

TEST_F(Settings, ValuesByAxis) {
  KOR_CreateGroup(0, -1, 2, -1, -1, -1, 0);
  SetMechanics(2, [](_MAC_PARAM& m) { m.direction = 1; });
  Start();
  const auto read = []<class T>(int(MOVER_CALL * get)(T*, T*, T*, T*, T*, T*, uint16_t)) {
    std::array<T, 3> v = {9, 9, 9};
    EXPECT_EQ(get(&v[0], &v[1], &v[2], nullptr, nullptr, nullptr, 0), KOR_OK);
    return v;
  };
  KOR_SetPtPAccTime(1, 2 * kPeriod, 3, 0, 0, 0, 0);
  KOR_SetPtPDecTime(0, 0, 0, 0, 0, 1, 0);
  KOR_SetPtPDecType('T', 'S', 'S', 'S', 'S', 'x', 0);
  EXPECT_THAT(read(KOR_GetPtPAccTime), testing::Each(2 * kPeriod));
  EXPECT_THAT(read(KOR_GetPtPDecTime), testing::Each(kPeriod));
  EXPECT_THAT(read(KOR_GetPtPAccType), testing::Each(CURVE_S));
  EXPECT_THAT(read(KOR_GetPtPDecType), testing::Each(CURVE_T));

  KOR_SetOverTravelCheck(0, 1, 5, 0, 0, 0, 0);
  EXPECT_THAT(read(KOR_GetOverTravelCheck), ElementsAre(0, 0, 1));
  KOR_SetInPosToleranceEx(-0.0079, 1, 0.02, 0, 0, 0, 0);
  EXPECT_THAT(read(KOR_GetInPosTolerance), ElementsAre(7, 9, 20));
  EXPECT_THAT(read(KOR_GetInPosToleranceEx), ElementsAre(0.007, 9, 0.02));
  EXPECT_THAT(read(KOR_GetInPosStatus), testing::Each(255));

  double limit = 0;
  EXPECT_EQ(KOR_SetTrackErrorLimit(1, 1, 0), KOR_ERR_NO_GROUP);
  KOR_SetTrackErrorLimit(-0.25, 2, 0);
  KOR_GetTrackErrorLimit(&limit, 2, 0);
  EXPECT_EQ(limit, 0.25);
  EXPECT_EQ(KOR_GetTrackErrorLimit(nullptr, 2, 0), KOR_ERR_NO_GROUP);
}

TEST_F(Settings, ResultsThatAreNotPlainSuccess) {
  Start();
  uint16_t active = 0, stock = 0;
  const std::pair<double, double> results[] = {
      {KOR_SetUnit(1, 0), 1},
      {KOR_SetUnit(2, 0), KOR_ERR_ARGUMENT},
      {KOR_EnableBlendInstant(0), 1},
      {KOR_DisableBlendInstant(1), KOR_ERR_NO_GROUP},
      {KOR_CheckBlend(0), 1},
      {KOR_EnableBlend(0), 0},
      {KOR_CheckBlend(0), 0},
      {KOR_SetInitSpeed(-1, 0), KOR_ERR_ARGUMENT},
      {KOR_SetSysMaxSpeed(0), KOR_ERR_ARGUMENT},
      {KOR_SetSysMaxSpeed(30), KOR_OK},
      {KOR_SetInitSpeed(40, 0), 30},
      {KOR_SetInitSpeed(-HUGE_VAL, 0), KOR_ERR_ARGUMENT},
      {KOR_SetInitSpeed(NAN, 0), KOR_ERR_ARGUMENT},
      {KOR_SetInitSpeed(HUGE_VAL, 0), 30},
      {KOR_SetMaxPulseStockNum(0), 1},
      {KOR_SetMaxPulseStockNum(100), 63},
      {KOR_GetCurPulseStockCount(&stock, 0, 1), KOR_ERR_NOT_RUNNING},  // a card that is not open
      {KOR_GetCurPulseStockCount(&stock, 6, 0), KOR_ERR_ARGUMENT},
      {KOR_GetCurPulseStockCount(&stock, 0, 12), KOR_ERR_ARGUMENT},
      {KOR_SetCmdQueueSize(10, 0), KOR_ERR_FAILED},
      {KOR_SetCmdQueueSize(0, 0), KOR_ERR_NO_GROUP},
      {KOR_SetInPosMode(4, 0), KOR_ERR_ARGUMENT},
      {KOR_EnableLimitSwitchCheck(4), KOR_ERR_ARGUMENT},
      {KOR_GetLimitSwitchStatus(&active, 2, 0, 0), KOR_ERR_ARGUMENT},
      {KOR_OverrideSpeed(0, 0), KOR_ERR_ARGUMENT},
      {KOR_ChangeSpeedRate(-1, 0), KOR_ERR_ARGUMENT},
  };
  for (const auto& result : results) EXPECT_EQ(result.first, result.second) << "row " << &result - results;
}

TEST_F(Settings, IndexesWrapHoldAndAdvanceOnAFullQueue) {
  KOR_CreateGroupEx(0, -1, -1, -1, -1, -1, 0, 4);
  StartWithShortRamps();
  KOR_SetCommandIndex(29'999, 0, 0);
  EXPECT_EQ(KOR_LineX(1, 0), 29'999);
  EXPECT_EQ(KOR_LineX(2, 0), 0);
  KOR_SetCommandIndex(7, 1, 0);
  EXPECT_EQ(KOR_LineX(3, 0), 7);
  EXPECT_EQ(KOR_LineX(4, 0), 7);
  KOR_SetCommandIndex(30'000, 0, 0);
  EXPECT_EQ(KOR_LineX(5, 0), KOR_ERR_QUEUE_FULL);
  Step();
  EXPECT_EQ(KOR_LineX(6, 0), 1);
  RunToRest();
  EXPECT_EQ(Motors()[0], 6000);
  KOR_ResetCommandIndex(0);
  EXPECT_EQ(KOR_LineX(0, 0), 0);
}

TEST_F(Settings, ACommandKeepsTheSettingsThatItWasQueuedWith) {
  StartWithShortRamps();
  KOR_DefinePos(1, 2, 0);
  KOR_SetIncrease(0);
  KOR_SetCommandIndex(12, 0, 0);
  LineXY(30, 40);
  KOR_SetAbsolute(0);
  KOR_SetFeedSpeed(1, 0);
  KOR_SetAccTime(5000, 0);
  Step(20);
  _COMMAND_INFO info;
  ASSERT_EQ(KOR_GetCurCommandEx(&info, 0), KOR_OK);
  EXPECT_EQ(std::tuple(info.kind, info.index, info.value), std::tuple(KOR_KIND_LINE, 12u, 50.0));
  EXPECT_THAT(info.target, ElementsAre(30, 42, 0, 0, 0, 0));
  EXPECT_NEAR(KOR_GetCurFeedSpeed(0), 50, 0.3);
}

}  // namespace
