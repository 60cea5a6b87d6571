// The home modes and the final pass, judged by where the motors physically end.
#include "tests/motion/homing.h"

namespace homing_test {
namespace {

// ---- The modes ----

struct ModeCase {
  int mode;
  Span end;
  int indexStep = 0;  // by how much an index count of 1 moves the end
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << "mode " << c.mode; }

const ModeCase kModeCases[] = {
    {0, Exactly(kIndexBeforeSensor)},
    {1, Halted(kSensorFrom - 1, -kSlow)},
    {2, {}},
    {3, Stopped(kSensorFrom, kFast)},
    {4, Halted(kSensorFrom, kSlow)},
    {5, Halted(kIndexAfterSensor, kSlow), kIndexSpacing},
    {6, Stopped(kIndexAfterSensor, kFast), kIndexSpacing},
    {7, Halted(kIndexBeforeSensor, -kSlow), -kIndexSpacing},
    {8, Stopped(kIndexBeforeSensor, -kFast), -kIndexSpacing},
    {9, Halted(kFrontLimit, kFast)},
    {10, Halted(kIndexBeforeLimit, -kSlow), -kIndexSpacing},
    {11, Stopped(kIndexBeforeLimit, -kFast), -kIndexSpacing},
    {12, Halted(kSensorFrom - 1, -kSlow)},
    {13, Exactly(kIndexAfterSensor), kIndexSpacing},
    {14, Exactly(kIndexBeforeSensor), -kIndexSpacing},
    {15, Exactly(kIndexBeforeLimit), -kIndexSpacing},
    {16, Halted(kFrontLimit - 1, -kSlow)},
    {17, Stopped(kSensorFrom, kFast)},
    {18, Halted(kSensorFrom, kSlow)},
    {19, Halted(kSensorFrom - 1, -kSlow)},
};

class HomingMode : public Homing, public testing::WithParamInterface<ModeCase> {
 protected:
  static bool IsOnSensor(int place) { return place >= kSensorFrom && place <= kSensorTo; }

  static Span EndFrom(int start) {
    const int toIndex = kIndexSpacing - (start - kFirstIndex + 10 * kIndexSpacing) % kIndexSpacing;
    if (GetParam().mode == 2) return Exactly(start + toIndex);
    if (GetParam().mode == 17 && IsOnSensor(start)) return Exactly(start);
    return GetParam().end;
  }
};

TEST_P(HomingMode, EndsInItsPlaceFromEveryStartAndAgain) {
  const int mode = GetParam().mode;
  Start();
  const int starts[] = {13, 3517, 5503, kRearLimit - 5, kFrontLimit + 5, -29};
  std::vector<Track> tracks;
  std::vector<int> orders;
  for (const int start : starts) {
    const int channel = static_cast<int>(tracks.size());
    const bool negative = channel % 2 != 0;
    _HOME_CONFIG_EX config = Config(mode);
    config.direction = negative;
    config.indexDirection = !negative;
    tracks.push_back(Lay(config, {channel, start, negative ? -1 : 1}));
    // Modes 0 and 1 would never turn round; mode 2 would meet the switch ahead before an index, in one run or the next.
    orders.push_back((mode < 2 && start > kSensorTo) || (mode == 2 && start > kIndexAfterSensor) ? kSkip : 0);
  }
  Step();

  for (const char* run : {"first run", "second run"}) {
    std::vector<int> before;
    for (const Track& track : tracks) before.push_back(track.Place());
    Home(orders);
    for (const Track& track : tracks) {
      const int from = before[track.channel];
      EXPECT_THAT(track.Place(), IsIn(orders[track.channel] == kSkip ? Exactly(from) : EndFrom(from)))
          << run << ", from " << from;
    }
    EXPECT_EQ(PulsePos(), Pulses{});
    EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_STOPPED);
  }
  ExpectOriginAt(Motors()[0]);
}

TEST_P(HomingMode, CountsIndexPulsesAndAddsTheOffset) {
  Start();
  _HOME_CONFIG_EX config = Config(GetParam().mode);
  config.indexCount = 1;
  config.offset = -0.293;
  const Track track = Lay(config);
  Home();
  EXPECT_THAT(track.Place(), IsIn(EndFrom(0) + GetParam().indexStep + -293));
}

INSTANTIATE_TEST_SUITE_P(All, HomingMode, testing::ValuesIn(kModeCases));

TEST_F(Homing, OnlyModesUpTo16LeaveTheSensorByWayOfTheLimit) {
  Start();
  const Track roundabout = Lay(Config(4), {0, 3500}), direct = Lay(Config(18), {1, 3500});
  int farthest[2] = {};
  ASSERT_EQ(Request({0, 0}), KOR_OK);
  StepUntil([&] {
    farthest[0] = std::max(farthest[0], roundabout.Place());
    farthest[1] = std::max(farthest[1], direct.Place());
    return IsOver();
  });
  EXPECT_THAT(farthest[0], IsIn(Halted(kFrontLimit, kFast)));
  EXPECT_EQ(farthest[1], 3500);
}

TEST_F(Homing, FindsTheSameEdgeHoweverFarTheStopOverrunsTheSensor) {
  Start();
  const Track track = Lay(Config(19));
  const Span stop = Stopped(kSensorFrom, kFast);
  for (int end = stop.from - 2 * kFast; end < stop.to; end += 7) {
    // Each run starts from where the last one's offset has left the axis.
    _HOME_CONFIG_EX config = Config(19);
    config.offset = -1;
    Lay(config);
    VCARD_SetHomeSensor(0, 0, kSensorFrom, end);
    Home();
    ASSERT_THAT(track.Place(), IsIn(Halted(kSensorFrom - 1, -kSlow) + -1000)) << "sensor up to " << end;
  }
}

TEST_F(Homing, MixesModesAndKeepsEachChannelsIndexCount) {
  Start();
  _HOME_CONFIG_EX forward = Config(0), many = Config(13);
  forward.indexDirection = 0;
  many.indexCount = 300;
  const Track tracks[] = {Lay(forward), Lay(Config(1), {1}), Lay(many, {2}), Lay(Config(14), {3, -7000})};
  RemoveLimitSwitches(tracks[2]);
  VCARD_SetIndexPulses(0, 2, 0, 100);
  VCARD_SetHomeSensor(0, 2, 3050, 4000);
  Home({0, 0, 0, 0});
  EXPECT_EQ(tracks[0].Place(), kIndexAfterSensor);
  EXPECT_THAT(tracks[1].Place(), IsIn(Halted(kSensorFrom - 1, -kSlow)));
  EXPECT_EQ(tracks[2].Place(), 3100 + 300 * 100);
  EXPECT_EQ(tracks[3].Place(), kIndexBeforeSensor);
}

// ---- Speeds ----

// Each travel at the first speed keeps its own ramp, however slow the second speed is: down to a pulse a tick, each
// speed's ramp has a tick for each of its pulses at most, and below that none.
TEST_F(Homing, RampsEveryTravelAndTheFinalMove) {
  Start();
  for (const double slow : {double{kSlow}, 2.0, 0.5}) {
    SCOPED_TRACE(slow);
    _HOME_CONFIG_EX config = Config(14);
    config.secondSpeed = UnitsPerSecond(slow);
    config.offset = 2;
    const Track track = Lay(config, {.start = -Motors()[0]});
    ASSERT_EQ(Request(), KOR_OK);
    const std::vector<int> pulses = TraceToEnd();
    EXPECT_EQ(std::ranges::max(pulses), kFast);
    EXPECT_EQ(std::ranges::min(pulses), -kFast);
    for (size_t tick = 1; tick < pulses.size(); ++tick)
      ASSERT_LE(std::abs(pulses[tick] - pulses[tick - 1]), kFast / kRampTicks) << "tick " << tick;
    EXPECT_EQ(track.Place(), kIndexBeforeSensor + 2000);
  }
}

TEST_F(Homing, KeepsItsSpeedAsAskedUpToTheMotorsTop) {
  Start();
  // The first is 0.0049 pulses a tick, a pulse every 204 ticks; the second is cut to the top speed.
  for (const double speed : {0.001, 1e300}) {
    const double pulses = std::min(speed, kTopSpeed) * kPulsesPerUnit * kPeriod / 1000;
    const int most = std::max(static_cast<int>(pulses), 1);
    _HOME_CONFIG_EX config = Config(2);
    config.firstSpeed = config.secondSpeed = speed;
    config.offset = 0.05;
    RemoveLimitSwitches(Lay(config));
    const int index = Motors()[0] + 10 * most;
    VCARD_SetIndexPulses(0, 0, index, 0);
    ASSERT_EQ(Request(), KOR_OK);
    const std::vector<int> steps = TraceToEnd();
    EXPECT_EQ(std::ranges::max(steps), most);
    ExpectNoFasterThan(steps, pulses, "at " + std::to_string(speed));
    EXPECT_EQ(Motors()[0], index + 50);
  }
}

// Motors whose top speed is below a pulse a period: 10 rpm at 200 pulses a turn, a sixth of a pulse a period.
class SlowHoming : public Homing {
 protected:
  static constexpr int kRpm = 10, kPulsesPerTurn = 200, kSlowChannels = 3;
  static constexpr double kTopPulses = kRpm * kPulsesPerTurn * kPeriod / 60'000;  // a period

  SlowHoming() {
    _MAC_PARAM mechanics = StandardMechanics();
    mechanics.maxRpm = kRpm;
    mechanics.pulsesPerRev = kPulsesPerTurn;
    mechanics.pitch = kPulsesPerTurn / kPulsesPerUnit;
    mechanics.positiveSwitch = mechanics.negativeSwitch = KOR_SWITCH_ACTIVE_HIGH;
    for (uint16_t channel = 0; channel < kSlowChannels; ++channel) KOR_SetMacParam(&mechanics, channel, 0);
  }

  // The pulses of each motor in each period up to the end of the run, with `each` called before every period.
  static std::vector<Pulses> TraceAllToEnd(const std::function<void()>& each) {
    std::vector<Pulses> steps;
    Pulses before = Motors();
    StepUntil([&] {
      const Pulses now = Motors();
      Pulses& step = steps.emplace_back();
      for (size_t channel = 0; channel < step.size(); ++channel) step[channel] = now[channel] - before[channel];
      before = now;
      each();
      return IsOver();
    });
    return steps;
  }
};

TEST_F(SlowHoming, ASlowMotorTravelsSearchesMovesAndCorrectsWithinItsTopSpeed) {
  Start();
  // Channel 0 travels both ways, makes the offset move and corrects a slip; channel 1 searches for the index at its
  // second speed in the final pass, and channel 2 starts on the sensor and leaves it at a second speed of 0.
  const int modes[] = {14, 0, 1}, offset = 5, index = 10, slip = 25;
  const Track onSensor = {2, 25};
  for (int channel = 0; channel < kSlowChannels; ++channel) {
    _HOME_CONFIG_EX config = Config(modes[channel]);
    config.firstSpeed = 1e300;
    config.secondSpeed = channel == 2 ? 0 : UnitsPerSecond(kTopPulses / 2);
    config.offset = offset / kPulsesPerUnit;
    config.settleBudget = 1e6;
    const Track track = Lay(config, channel == 2 ? onSensor : Track{channel});
    VCARD_SetHomeSensor(0, channel, track.ToMotor(20), track.ToMotor(30));
    VCARD_SetIndexPulses(0, channel, track.ToMotor(index), 0);
  }
  ASSERT_EQ(Request({0, 0, 0}), KOR_OK);
  bool slipped = false;
  const auto steps = TraceAllToEnd([&] {
    if (slipped || Motors()[0] != index + offset || VCARD_GetStock(0, 0) != 0) return;
    VCARD_MoveEncoder(0, 0, slip);
    slipped = true;
  });
  for (int channel = 0; channel < kSlowChannels; ++channel) {
    std::vector<int> channelSteps;
    for (const Pulses& step : steps) channelSteps.push_back(step[channel]);
    ExpectNoFasterThan(channelSteps, kTopPulses, "channel " + std::to_string(channel));
  }
  EXPECT_TRUE(slipped);
  EXPECT_EQ(Motors()[0], index + offset - slip);
  EXPECT_EQ(Motors()[1], index + offset);
  // Halted within two ticks of leaving the sensor backwards, which carry a pulse at most.
  EXPECT_THAT(onSensor.Place(), IsIn(Span{18, 19} + offset));
  EXPECT_EQ(PulsePos(), Pulses{});
}

// ---- Settling ----

TEST_F(Homing, CorrectsSlipWhileTheBudgetLasts) {
  Start();
  struct Case {
    int slip;
    double budget;  // a check costs 100
    int corrected;
  };
  const Case cases[] = {{4, 2000, 0},   {-25, 2000, 25}, {70, 2000, -70}, {25, 200, 0},
                        {25, 300, -25}, {45, 300, -20},  {70, 300, -30}};
  for (const Case& c : cases) {
    _HOME_CONFIG_EX config = Config(2);
    config.settleBudget = 0;
    config.correctionTolerance = 1000;
    for (int channel = 0; channel < 6; ++channel) RemoveLimitSwitches(Lay(config, {channel}));
    ASSERT_EQ(KOR_GoHome(0, kSkip, kSkip, kSkip, kSkip, kSkip, 4, c.budget, 0), KOR_OK);
    // Past the index, and back to it.
    for (const int direction : {1, 0, -1, 0}) {
      int before = Motors()[0];
      StepUntil([&] {
        Step();
        const int moved = Motors()[0] - before;
        before += moved;
        return direction == 0 ? moved == 0 && VCARD_GetStock(0, 0) == 0 : moved * direction > 0;
      });
    }
    Step(5);
    const int origin = Motors()[0];
    VCARD_MoveEncoder(0, 0, c.slip);
    StepToEnd();
    EXPECT_EQ(Motors()[0] - origin, c.corrected) << "slip " << c.slip << ", budget " << c.budget;
    VCARD_MoveEncoder(0, 0, 200);  // clear of this index
  }
}

TEST_F(Homing, EndsWithoutAPauseOrAnEncoderThatComesToRest) {
  Start();
  _HOME_CONFIG_EX config = Config(3);
  config.settleWait = 0;
  config.offset = 0.5;
  for (int channel = 0; channel < 6; ++channel) Lay(config, {channel});
  ASSERT_EQ(Request(), KOR_OK);
  StepUntil([] {
    VCARD_MoveEncoder(0, 0, 5);
    return IsOver();
  });
  ExpectStandstill();
  ExpectOriginAt(Motors()[0]);
}

}  // namespace
}  // namespace homing_test
