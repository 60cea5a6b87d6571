// Straight moves, from the command's submission to the pulses: lines, point-to-point moves and smoothing.
#include <cmath>

#include "tests/motion/trace.h"

namespace {

using Line = Traced;
using PointToPoint = Traced;
using Smoothing = Traced;
using testing::ElementsAre;

struct Profile {
  double length, feed, startSpeed;
  int accTicks, decTicks;
  char accType, decType;
};

// The distance after each tick, worked out without the library.
std::vector<double> Distances(Profile p) {
  const double tick = kPeriod / 1000, accTime = p.accTicks * tick, decTime = p.decTicks * tick;
  if (1.5 * accTime * p.startSpeed > p.length) p.startSpeed = p.length / (1.5 * accTime);
  const double rest = p.length - accTime * p.startSpeed / 2, meanRamp = (accTime + decTime) / 2;
  const int constTicks = std::max(static_cast<int>(std::ceil((rest / p.feed - meanRamp) / tick)), 0);
  const double speed = rest / (constTicks * tick + meanRamp);
  const double accDistance = (speed + p.startSpeed) * accTime / 2, decDistance = speed * decTime / 2;

  std::vector<double> distances;
  for (int n = 1; n <= p.accTicks; ++n) {
    const double r = static_cast<double>(n) / p.accTicks, shape = p.accType == 'T' ? r * r : (2 - r) * r * r * r;
    distances.push_back((accDistance - p.startSpeed * accTime) * shape + p.startSpeed * n * tick);
  }
  for (int n = 1; n <= constTicks; ++n) distances.push_back(accDistance + speed * n * tick);
  for (int n = 1; n <= p.decTicks; ++n) {
    const double r = static_cast<double>(n) / p.decTicks;
    distances.push_back(p.length - decDistance * (1 - (p.decType == 'T' ? r * (2 - r) : 2 * r - (2 - r) * r * r * r)));
  }
  return distances;
}

// The first tick plans, the second outputs. A motor has every whole pulse of its share of the distance.
void ExpectFollows(const Trace& trace, int axis, double share, const std::vector<double>& distances) {
  ASSERT_GT(trace.size(), distances.size() + 2);
  for (size_t tick = 2; tick < trace.size(); ++tick) {
    const double wanted = share * distances[std::min(tick - 2, distances.size() - 1)];
    ASSERT_NEAR(trace[tick][axis], wanted - std::copysign(0.4999 * kPulse, share), 0.5002 * kPulse)
        << "axis " << axis << ", tick " << tick;
  }
}

TEST_F(Line, FollowsItsProfileTickByTick) {
  Start();
  for (const Profile& p : {Profile{50, 50, 0, 62, 62, 'T', 'T'},
                           {50, 50, 0, 62, 62, 'S', 'S'},
                           {50, 90, 20, 40, 10, 'S', 'T'},
                           {10, 8, 30, 10, 30, 'T', 'S'},     // the first ramp leads down
                           {1, 100, 0, 62, 62, 'S', 'S'},     // too short for the feed
                           {10, 100, 100, 20, 20, 'T', 'T'},  // too short for the start speed
                           {5, 50, 0, 0, 0, 'S', 'S'}}) {
    SCOPED_TRACE(testing::Message() << p.length << " at " << p.feed << ", " << p.accType << p.decType);
    StandAt();
    SetRampTicks(p.accTicks, p.decTicks);
    KOR_SetAccType(p.accType, 0);
    KOR_SetDecType(p.decType, 0);
    KOR_SetFeedSpeed(p.feed, 0);
    KOR_SetInitSpeed(p.startSpeed, 0);
    KOR_Line(0.6 * p.length, -0.8 * p.length, 0, 0, 0, 2 * p.length, 0, KOR_AXIS_ALL);
    const Trace trace = RunToStop();
    // w goes twice as far as the path, so a feed beyond half its top speed slows, and the start speed with it.
    Profile slowed = p;
    slowed.feed = std::min(p.feed, kTopSpeed / 2);
    slowed.startSpeed = std::min(p.startSpeed * slowed.feed / p.feed, kTopSpeed / 2);
    for (const auto& [axis, share] : {std::pair{0, 0.6}, {1, -0.8}, {5, 2.0}})
      ExpectFollows(trace, axis, share, Distances(slowed));
  }
}

TEST_F(Line, LengthensTheShorterRampToAnEvenSumAndMeasuresAlongUvwWhenXyzStay) {
  Start();
  SetRampTicks(20, 7);
  for (const double x : {0.0, 1e-9}) {  // a hair's breadth is none
    SCOPED_TRACE(x);
    StandAt();
    KOR_Line(x, 0, 0, 10, -20, 0, 0, KOR_AXIS_ALL);
    Step(20);
    EXPECT_NEAR(KOR_GetCurFeedSpeed(0), 50, 0.6);
    ExpectFollows(RunToStop(), 4, -1, Distances({20, 50, 0, 20, 8, 'S', 'S'}));
  }
}

TEST_F(Line, EndsOnThePulseInBothDirectionsWithReversedMotorsAndMirrors) {
  _MAC_PARAM reversed = StandardMechanics();
  reversed.direction = 1;
  for (const uint16_t channel : {1, 3, 5}) KOR_SetMacParam(&reversed, channel, 0);
  KOR_CreateGroup(0, 1, 2, -1, -1, -1, 0);
  KOR_SetMirrorAxis(3, 4, -1, -1, -1, -1, 0);
  Start();
  SetRampTicks(4, 4);

  // 1.001 and 4.35 come out just short of a whole pulse in binary.
  for (const auto& [target, pulses] : {std::pair{1.001, 1001}, {-4.35, -4350}, {0.0009, 0}, {-2.0006, -2000}}) {
    KOR_Line(target, target, -target, 7, 7, 7, 0, KOR_AXIS_ALL);
    const Trace trace = RunToStop();
    EXPECT_THAT(Motors(), ElementsAre(pulses, -pulses, -pulses, -pulses, pulses, 0));
    EXPECT_EQ(RefPos()[1], pulses / kPulsesPerUnit);
    EXPECT_EQ(trace.Most([](const Point& p) { return std::abs(p[0] + p[3]) + std::abs(p[1] + p[4]); }), 0);
  }

  KOR_Line(0, 0, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
  KOR_SetIncrease(0);
  for (int move = 0; move < 50; ++move) KOR_Line(0.0004, -0.0004, 9, 0, 0, 0, 0, KOR_AXIS_X | KOR_AXIS_Y);
  RunToStop();
  EXPECT_THAT(Motors(), ElementsAre(20, 20, 0, -20, -20, 0)) << "fractions of a pulse add up";
}

TEST_F(Line, KeepsToTheAxesAndTheFeedLimitThatItsGroupWasCreatedWith) {
  KOR_CreateGroup(0, 1, -1, -1, -1, -1, 0);
  Start();
  constexpr double kCap = 100;  // the system's maximum speed when group 0 was created
  KOR_SetSysMaxSpeed(300);
  const int later = KOR_CreateGroup(2, -1, -1, -1, -1, -1, 0);
  // A speed that a group would not run at is not reported as set.
  for (const auto set : {&KOR_SetFeedSpeed, &KOR_SetInitSpeed, &KOR_SetDryRunFeedSpeed}) {
    EXPECT_EQ(set(200, 0), kCap);
    EXPECT_EQ(set(200, later), 200);
  }
  EXPECT_EQ(KOR_GetFeedSpeed(0), kCap);
  EXPECT_EQ(KOR_GetDryRunFeedSpeed(0), kCap);
  KOR_SetFeedSpeed(50, 0);
  EXPECT_EQ(KOR_ChangeFeedSpeed(200, 0), kCap) << "the override runs no faster than the cap";
  EXPECT_EQ(KOR_ChangeFeedSpeed(200, later), 200);
  KOR_SetInitSpeed(0, 0);
  KOR_Line(60, 80, 400, 0, 0, 0, 0, KOR_AXIS_ALL);
  const Trace trace = RunToStop();
  EXPECT_NEAR(trace.TopSpeed(), kCap, 1) << "z has no part in the length";
  EXPECT_THAT(trace, EndsAt({60, 80}));
}

// The fastest that any one motor ran, in units/s.
double FastestAxis(const Trace& trace) {
  double fastest = 0;
  for (size_t tick = 1; tick < trace.size(); ++tick) {
    for (int axis = 0; axis < 6; ++axis)
      fastest = std::max(fastest, std::abs(trace[tick][axis] - trace[tick - 1][axis]) * 1000 / kPeriod);
  }
  return fastest;
}

TEST_F(Line, APathSlowsSoThatItsFastestAxisRunsAtItsTopSpeedWithRampsAsGentle) {
  Start();
  KOR_SetIncrease(0);
  const struct {
    const char* what;
    std::function<int()> queue;
    Point end;
    double fastest;
  } kCases[] = {
      {"u 100 times x", [] { return KOR_Line(1, 0, 0, 100, 0, 0, 0, KOR_AXIS_ALL); }, {1, 0, 0, 100}, kTopSpeed},
      {"u 5 times x", [] { return KOR_Line(20, 0, 0, 100, 0, 0, 0, KOR_AXIS_ALL); }, {20, 0, 0, 100}, kTopSpeed},
      {"x at the tolerance",
       [] { return KOR_Line(1e-7, 0, 0, 100, 0, 0, 0, KOR_AXIS_ALL); },
       {0, 0, 0, 100},
       kTopSpeed},
      {"x within it", [] { return KOR_Line(9e-8, 0, 0, 100, 0, 0, 0, KOR_AXIS_ALL); }, {0, 0, 0, 100}, 50},
      {"u within its top speed", [] { return KOR_Line(40, 0, 0, 60, 0, 0, 0, KOR_AXIS_ALL); }, {40, 0, 0, 60}, 75},
      {"an arc with u",
       [] { return KOR_ArcTheta(1, 0, 0, 100, 0, 0, 0, 0, 1, 360, 0, KOR_AXIS_ALL); },
       {0, 0, 0, 100},
       kTopSpeed},
      {"a steep helix",
       [] { return KOR_HelTheta(1, 0, 0, 0, 0, 0, 0, 0, 1, 360, 100, 0, KOR_AXIS_ALL); },
       {0, 0, 100},
       kTopSpeed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StandAt();
    ASSERT_GE(c.queue(), 0);
    const Trace trace = RunToStop();
    EXPECT_THAT(trace, EndsAt(c.end));
    // Fitting the constant phase to whole ticks lowers the speed by a little.
    EXPECT_LE(FastestAxis(trace), c.fastest + kSpeedNoise);
    EXPECT_GE(FastestAxis(trace), 0.98 * c.fastest);
    // An S ramp of 300 ms to that speed, and the rounding of the pulses.
    EXPECT_LE(trace.Kick(), 1.5 * c.fastest / 0.3 * (kPeriod / 1000) * kPeriod + 2);
  }

  // u goes 1.5 times as far as the path: the feed stays, and the initial speed is held where u reaches its top speed.
  StandAt();
  KOR_SetInitSpeed(80, 0);
  KOR_Line(40, 0, 0, 60, 0, 0, 0, KOR_AXIS_ALL);
  const Trace trace = RunToStop();
  EXPECT_THAT(trace, EndsAt({40, 0, 0, 60}));
  EXPECT_NEAR(FastestAxis(trace), kTopSpeed, kSpeedNoise);
}

TEST_F(Line, MorePulsesThanACommandHoldsRaiseAnError) {
  _MAC_PARAM fast = StandardMechanics();
  fast.maxRpm = 65535;  // 10,922 units/s, some 54,000 pulses a tick
  KOR_SetMacParam(&fast, 3, 0);
  Start();
  SetRampTicks(0, 0);
  KOR_Line(0.001, 0, 0, 32.767, 0, 0, 0, KOR_AXIS_ALL);
  KOR_DelayMotion(500, 0);
  KOR_Line(0, 0, 0, -0.001, 0, 0, 0, KOR_AXIS_ALL);
  EXPECT_THAT(RunToStop(), EndsAt({0.001, 0, 0, 32.767}));
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
}

TEST_F(Line, AHoldNeverCarriesItPastItsEnd) {
  Start();
  KOR_SetInitSpeed(20, 0);
  KOR_SetFeedSpeed(2, 0);
  KOR_LineX(10, 0);
  HoldAfter(1);
  KOR_ContiMotion(0);
  const Trace trace = RunToStop();
  EXPECT_EQ(trace.Most(0), 10);
  EXPECT_THAT(trace, EndsAt({10}));
}

TEST_F(Line, ADwellLastsItsTimeAtTheMotors) {
  Start();
  SetRampTicks(0, 0);
  KOR_LineX(1, 0);
  KOR_LineX(1, 0);  // of no length, and skipped
  KOR_DelayMotion(100, 0);
  KOR_LineX(2, 0);
  const Trace trace = RunToStop();
  EXPECT_EQ(trace.Where([](const Point& p) { return p[0] == 1; }).size(), 2 + 21) << "arrival, end, 100 ms";
  EXPECT_THAT(trace, EndsAt({2}));
}

// x has a top speed of 20, the others of 100.
void SlowDownX() {
  _MAC_PARAM slow = StandardMechanics();
  slow.maxRpm /= 5;
  KOR_SetMacParam(&slow, 0, 0);
}

TEST_F(PointToPoint, EveryAxisRunsAProfileOfItsOwn) {
  SlowDownX();
  Start();
  KOR_PtP(10, -30, 0, 0.5, 9, 0, 0, KOR_AXIS_ALL & ~KOR_AXIS_V);
  const Trace trace = RunToStop();
  ExpectFollows(trace, 0, 1, Distances({10, 10, 0, kRampTicks, kRampTicks, 'S', 'S'}));
  ExpectFollows(trace, 1, -1, Distances({30, 50, 0, kRampTicks, kRampTicks, 'S', 'S'}));
  ExpectFollows(trace, 3, 1, Distances({0.5, 50, 0, kRampTicks, kRampTicks, 'S', 'S'}));
  EXPECT_THAT(trace, EndsAt({10, -30, 0, 0.5}));
}

TEST_F(PointToPoint, SynchronisedAxesFollowTheOneThatTakesLongest) {
  SlowDownX();
  Start();
  KOR_OverrideSpeed(300, 0);  // of 50 %, but no axis goes above its top speed
  KOR_SyncPtP(10, -30, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
  const Trace trace = RunToStop();
  const std::vector<double> distances = Distances({10, 20, 0, kRampTicks, kRampTicks, 'S', 'S'});
  ExpectFollows(trace, 0, 1, distances);
  ExpectFollows(trace, 1, -3, distances);
}

TEST_F(PointToPoint, IsHeldAndContinuedWithAxesThatStandOrHaveArrived) {
  Start();
  KOR_SetIncrease(0);
  for (const auto move : {KOR_PtP, KOR_SyncPtP}) {
    StandAt({1, 1, 1});
    move(80, -2, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
    HoldAfter(100);
    EXPECT_LT(RefPos()[0], 60);
    KOR_ContiMotion(0);
    const Trace trace = RunToStop();
    EXPECT_THAT(trace, EndsAt({81, -1, 1}));
    EXPECT_LE(trace.Kick(), kRampKick);
  }
}

TEST_F(Smoothing, SpreadsPulsesOverTheAccelerationTime) {
  Start();
  KOR_EnableAccDecAfterIPO(0);
  SetRampTicks(4, 4);
  KOR_Line(0.010, -0.010, 0, 0, 0, 0, 0, KOR_AXIS_ALL);  // in one tick
  std::vector<long> x, y;
  for (const Point& point : RunToStop().Moving()) {
    x.push_back(std::lround(point[0] * kPulsesPerUnit));
    y.push_back(std::lround(point[1] * kPulsesPerUnit));
  }
  EXPECT_THAT(x, ElementsAre(0, 2, 5, 7, 10));
  EXPECT_THAT(y, ElementsAre(0, -2, -5, -7, -10));
}

TEST_F(Smoothing, RampsEveryKindOfMoveInEachMode) {
  Start();
  for (const auto& [enable, disable] : {std::pair{&KOR_EnableAccDecAfterIPO, &KOR_DisableAccDecAfterIPO},
                                        {KOR_EnableConstantVelocity, KOR_DisableConstantVelocity},
                                        {KOR_EnableThreading, KOR_DisableThreading}}) {
    StandAt();
    enable(0);
    KOR_PtPX(20, 0);
    KOR_SyncPtP(0, 20, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
    KOR_LineZ(20, 0);
    const Trace trace = RunToStop();
    EXPECT_THAT(trace, EndsAt({0, 20, 20}));
    EXPECT_NEAR(trace.Kick(), 5, 1) << "linear ramps";
    disable(0);
  }
}

TEST_F(Smoothing, LosesNoPulseWhenItsLengthChangesOrItIsSwitchedOff) {
  Start();
  KOR_EnableAccDecAfterIPO(0);
  SetRampTicks(60, 20);
  KOR_LineX(20, 0);
  SetRampTicks(20, 20);
  KOR_LineX(30, 0);
  SetRampTicks(60, 0);
  KOR_LineY(1, 0);
  KOR_LineY(0, 0);  // what the ring now holds adds up to 0
  EXPECT_THAT(RunToStop(), EndsAt({30}));

  KOR_LineZ(5, 0);
  Step(15);  // planned, but not yet out
  KOR_DisableAccDecAfterIPO(0);
  KOR_LineZ(-5, 0);
  EXPECT_THAT(RunToStop(), EndsAt({30, 0, -5}));

  KOR_EnableAccDecAfterIPO(0);
  SetRampTicks(3000, 0);
  KOR_LineU(5, 0);
  const Trace longest = RunToStop();
  EXPECT_NEAR(longest.Ticks(), 1024 + 20, 5);
  EXPECT_THAT(longest, EndsAt({30, 0, -5, 5}));
}

TEST_F(Smoothing, OutlastsAnAbort) {
  Start();
  KOR_EnableAccDecAfterIPO(0);
  KOR_LineX(100, 0);
  Step(100);
  KOR_AbortMotion(0, 0);
  RunToStop();
  KOR_LineX(-1, 0);
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_THAT(trace, EndsAt({-1}));
}

}  // namespace
