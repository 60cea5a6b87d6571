// Changes to a path while it runs: blended corners, replaced commands and new speeds.
#include <algorithm>
#include <cmath>

#include "tests/motion/trace.h"

namespace {

using Blending = Traced;
using Replacing = Traced;
using Replanning = Traced;

using Command = std::function<int()>;

// All four lead from the origin to (40, 0), or from there to (40, 40).
int LineIn() { return KOR_LineX(40, 0); }
int LineOut() { return KOR_LineY(40, 0); }
int ArcIn() { return KOR_ArcXY(20, 4, 40, 0, 0); }
int ArcOut() { return KOR_ArcXY(36, 20, 40, 40, 0); }
int SyncIn() { return KOR_SyncPtP(40, 0, 0, 0, 0, 0, 0, KOR_AXIS_X); }
int SyncOut() { return KOR_SyncPtP(0, 40, 0, 0, 0, 0, 0, KOR_AXIS_Y); }

constexpr std::pair<int (*)(), int (*)()> kCorners[] = {
    {LineIn, LineOut}, {SyncIn, SyncOut}, {ArcIn, LineOut}, {LineIn, ArcOut}, {ArcIn, ArcOut}};

double FromCorner(const Point& p) { return std::hypot(p[0] - 40, p[1]); }
Trace NearCorner(const Trace& trace) {
  return trace.Where([](const Point& p) { return FromCorner(p) < 12; });
}

TEST_F(Blending, EveryKindCutsTheCornerWithoutStoppingOrJerking) {
  Start();
  KOR_EnableBlend(0);
  for (const bool smoothed : {false, true}) {
    if (smoothed) KOR_EnableAccDecAfterIPO(0);
    for (const auto& corner : kCorners) {
      SCOPED_TRACE(testing::Message() << smoothed << " " << &corner - kCorners);
      StandAt();
      corner.first();
      corner.second();
      const Trace trace = RunToStop();
      EXPECT_THAT(trace, EndsAt({40, 40}));
      EXPECT_GT(NearCorner(trace).LowestSpeed(), 15);
      EXPECT_LE(trace.TopSpeed(), 50 + kSpeedNoise);
      EXPECT_LE(trace.Kick(), 10);
      EXPECT_NEAR(trace.Least(FromCorner), 3, 1.5);
      EXPECT_NEAR(trace.Ticks(), 80 / 50.0 * 1000 / kPeriod + kRampTicks, 12) << "one ramp time is saved";
    }
  }
}

TEST_F(Blending, TwoLinesMeetOnAQuinticAndTheSecondRampIsHeldNearTheFirst) {
  Start();
  KOR_EnableBlend(0);
  SetRampTicks(30, 10);
  LineIn();
  LineOut();
  const Trace trace = RunToStop();

  // The acceleration of 30 ticks becomes 14. Both lines take 163 ticks at their full speed.
  constexpr double kOut = 5, kIn = 7, kStep = 40.0 / 163;
  const auto begin = std::ranges::find_if(trace, [](const Point& p) { return p[0] > 40 - kOut * kStep - kPulse; });
  for (int tick = 0; tick <= kOut + kIn; ++tick) {
    const double r = tick / (kOut + kIn);
    const double x = 40 - kStep * std::pow(r - 1, 3) * ((3 * r + 1) * r * kIn - ((3 * r + 2) * r + 1) * kOut);
    const double y = kStep * std::pow(r, 3) * (((3 * r - 8) * r + 6) * kIn - (3 * r - 4) * (r - 1) * kOut);
    EXPECT_NEAR(begin[tick][0], x, 1.001 * kPulse) << tick;
    EXPECT_NEAR(begin[tick][1], y, 1.001 * kPulse) << tick;
  }
  EXPECT_THAT(trace, EndsAt({40, 40}));
}

// The most that an axis accelerates, in units/s^2, measured over three ticks either way. Whole pulses put each of the
// three positions less than a pulse from the true path, so the measure lies within kAccelerationNoise of the truth.
constexpr double kSpan = 3 * kPeriod / 1000;
constexpr double kAccelerationNoise = 2 * kPulse / (kSpan * kSpan);
double PeakAcceleration(const Trace& trace, int axis) {
  double most = 0;
  for (size_t tick = 3; tick + 3 < trace.size(); ++tick) {
    const double change = trace[tick + 3][axis] - 2 * trace[tick][axis] + trace[tick - 3][axis];
    most = std::max(most, std::abs(change) / (kSpan * kSpan));
  }
  return most;
}

TEST_F(Blending, EachAxisChangesItsSpeedAlongOneSRampWhateverTheRampType) {
  // Along x at 50 to the corner at (40, 0), and on at 50 in a direction turned by the angle.
  const struct {
    const char* name;
    Command in, out;
    double turn;
  } corners[] = {
      {"reversal", LineIn, [] { return KOR_LineX(0, 0); }, 180},
      {"right angle", LineIn, LineOut, 90},
      {"shallow", LineIn,
       [] { return KOR_Line(40 + 40 * std::cos(kPi / 6), 20, 0, 0, 0, 0, 0, KOR_AXIS_X | KOR_AXIS_Y); }, 30},
      {"synchronised reversal", SyncIn, [] { return KOR_SyncPtP(0, 0, 0, 0, 0, 0, 0, KOR_AXIS_X); }, 180},
      {"synchronised right angle", SyncIn, SyncOut, 90},
  };
  constexpr double kRampTime = kRampTicks * kPeriod / 1000;
  Start();
  KOR_EnableBlend(0);
  for (const char type : {'S', 'T'}) {
    KOR_SetAccType(type, 0);
    KOR_SetDecType(type, 0);
    for (const auto& corner : corners) {
      SCOPED_TRACE(testing::Message() << type << " " << corner.name);
      StandAt();
      corner.in();
      corner.out();
      const Trace trace = NearCorner(RunToStop());
      const double turn = corner.turn * kPi / 180;
      const double changes[] = {50 * (1 - std::cos(turn)), 50 * std::sin(turn)};
      // The old move's deceleration and the new move's acceleration share one ramp time, each shaped as an S ramp of
      // 1.5 times its mean whatever the type, so that a reversal asks two S ramps of x at once.
      for (const int axis : {0, 1})
        EXPECT_NEAR(PeakAcceleration(trace, axis), 1.5 * changes[axis] / kRampTime, kAccelerationNoise) << axis;
    }
  }
}

TEST_F(Blending, AnInitialSpeedCountsOnlyFromRest) {
  Start();
  KOR_EnableBlend(0);
  for (const auto& [in, out] : kCorners) {
    StandAt();
    KOR_SetInitSpeed(0, 0);
    in();
    KOR_SetInitSpeed(10, 0);
    out();
    const Trace trace = RunToStop();
    EXPECT_LE(trace.Kick(), 10);
    EXPECT_THAT(trace, EndsAt({40, 40}));
  }
}

TEST_F(Blending, StopsAtACornerThatCannotBeBlended) {
  const struct {
    const char* name;
    Command before, next;
    Point end;
  } corners[] = {
      {"point to point", [] { return 0; }, [] { return KOR_PtPY(40, 0); }, {40, 40}},
      {"another space", [] { return 0; }, SyncOut, {40, 40}},
      {"helix", [] { return 0; }, [] { return KOR_HelicalXY_Z(40, 20, 2, 180, 0); }, {40, 40, 1}},
      {"switched off", [] { return 0; }, [] { return KOR_DisableBlend(0), LineOut(); }, {40, 40}},
      {"no deceleration", [] { return KOR_SetDecTime(0, 0); }, LineOut, {40, 40}},
      {"no circle", [] { return 0; }, [] { return KOR_ArcXY(40, 1, 40, 2, 0); }, {40}},
  };
  Start();
  for (const auto& corner : corners) {
    SCOPED_TRACE(corner.name);
    StandAt();
    KOR_SetDecTime(300, 0);
    KOR_EnableBlend(0);
    corner.before();
    LineIn();
    corner.next();
    const Trace trace = RunToStop();
    EXPECT_EQ(trace.Least(FromCorner), 0);
    EXPECT_THAT(trace, EndsAt(corner.end));
  }
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_GEOMETRY);
}

// A custom path that leaves the corner along x and turns in xy on a circle of radius 2.
struct Loop {
  double angle;  // in radians

  int Queue() { return KOR_CustomMotionEx(Length, Point, nullptr, nullptr, Agrees, nullptr, this, 0, 0, KOR_AXIS_ALL); }

 private:
  static constexpr double kRadius = 2;
  static double MOVER_CALL Length(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void* data) {
    return kRadius * static_cast<Loop*>(data)->angle;
  }
  static int MOVER_CALL Point(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*, double way,
                              double, double* offsets, void*) {
    offsets[0] = kRadius * std::sin(way / kRadius);
    offsets[1] = kRadius * (1 - std::cos(way / kRadius));
    return 1;
  }
  static int MOVER_CALL Agrees(uint32_t, uint32_t, void*) { return 1; }
};

// A tight curve at x's top speed next to a corner: a half circle of radius 2 turned back into a line along x, or a
// synchronised move along x into a custom path that turns on such a circle. The cubic from the one path's tangent to
// the other's would drive x beyond that speed, so the group stops at the corner instead. The custom path keeps its
// own axes within their top speeds; the curve between the two is the library's.
TEST_F(Blending, ACurveThatWouldDriveAnAxisPastItsTopSpeedIsNotBlended) {
  Loop loop{.angle = kPi};
  const struct {
    const char* name;
    int rampTicks;
    Command in, out;
  } corners[] = {
      {"arc of 180 degrees", 10, [] { return KOR_ArcThetaXY(0, 2, 180, 0); }, [] { return KOR_LineX(-40, 0); }},
      {"arc of 225 degrees", 20, [] { return KOR_ArcThetaXY(0, 2, 225, 0); }, [] { return KOR_LineX(-40, 0); }},
      {"synchronised into a custom path", 10, SyncIn, [&] { return loop.Queue(); }},
  };
  Start();
  KOR_EnableBlend(0);
  KOR_SetFeedSpeed(kTopSpeed, 0);
  KOR_SetPtPSpeed(100, 0);
  const double topStep = std::ceil(kTopSpeed * kPeriod);  // pulses
  for (const auto& corner : corners) {
    SCOPED_TRACE(corner.name);
    StandAt();
    SetRampTicks(corner.rampTicks, corner.rampTicks);
    corner.in();
    corner.out();
    const Trace trace = RunToStop();
    for (size_t tick = 1; tick < trace.size(); ++tick) {
      for (const int axis : {0, 1}) {
        ASSERT_LE(std::abs(std::lround((trace[tick][axis] - trace[tick - 1][axis]) * kPulsesPerUnit)), topStep)
            << "axis " << axis << ", tick " << tick;
      }
    }
  }
}

// From the first sample at that point on; empty, and a failure, when the path never gets there.
Trace FromArrival(const Trace& trace, const Point& point) {
  const auto there = std::ranges::find(trace, point);
  EXPECT_TRUE(there != trace.end()) << "the path passes the point by";
  Trace rest;
  rest.assign(there, trace.end());
  return rest;
}

// A move told to stop dead has no deceleration to share with the next one: it ends at its corner, and the next starts
// from rest on its own ramp. An odd acceleration makes the sum of the ramps odd, which the tick evens out.
TEST_F(Blending, AMoveWithoutDecelerationEndsAtItsCornerAndTheNextKeepsItsOwnRamp) {
  constexpr int kAccTicks = 101;
  constexpr double kStep = 0.8192;  // of the pulse generator, in ms
  for (const double period : {5.0, 1.0}) {
    SCOPED_TRACE(period);
    Start(period);
    const double tick = std::round(period / kStep) * kStep;
    // An S ramp of the next move's own ramp time to 50 units/s, and the rounding of the pulses.
    const double mostKick = 1.5 * 50 * tick / kAccTicks + 2;
    KOR_EnableBlend(0);
    KOR_SetAccTime((kAccTicks - 0.5) * tick, 0);
    for (const auto& [in, out] : kCorners) {
      SCOPED_TRACE(&in - &kCorners[0].first);
      StandAt();
      KOR_SetDecTime(0, 0);
      in();
      KOR_SetDecTime((kAccTicks - 0.5) * tick, 0);
      out();
      const Trace trace = RunToStop();
      EXPECT_LE(FromArrival(trace, {40}).Kick(), mostKick);
      EXPECT_THAT(trace, EndsAt({40, 40}));
    }
    // Nor does a blend into such a move give it a deceleration to blend out of.
    StandAt();
    LineIn();
    KOR_SetDecTime(0, 0);
    LineOut();
    KOR_SetDecTime((kAccTicks - 0.5) * tick, 0);
    KOR_LineX(0, 0);
    const Trace trace = RunToStop();
    EXPECT_LE(FromArrival(trace, {40, 40}).Kick(), mostKick);
    EXPECT_THAT(trace, EndsAt({0, 40}));
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }
}

TEST_F(Blending, AHoldOrANewSpeedWaitsForTheEndOfTheBlend) {
  Start();
  KOR_EnableBlend(0);
  for (const auto& [in, out] : kCorners) {
    for (const bool hold : {false, true}) {
      StandAt();
      KOR_OverrideSpeed(100, 0);
      in();
      out();
      Step(130);  // planning is 60 ticks ahead
      if (hold) {
        HoldAfter(0);
        EXPECT_NEAR(RefPos()[1], 15, 1);
        KOR_ContiMotion(0);
      } else {
        KOR_OverrideSpeed(50, 0);
      }
      const Trace trace = RunToStop();
      EXPECT_LE(trace.Kick(), 10);
      EXPECT_NEAR(trace.Where([](const Point& p) { return p[1] > 25; }).TopSpeed(), hold ? 50 : 25, 1);
      EXPECT_THAT(trace, EndsAt({40, 40}));
    }
  }
}

TEST_F(Replacing, ACommandThatWaitsIsDropped) {
  Start();
  KOR_LineX(1, 0);
  KOR_LineY(1, 0);
  EXPECT_EQ(KOR_EnableBlendInstant(0), 1);
  KOR_LineZ(1, 0);
  KOR_Line_V6(0, 0, 0, 1, 0, 0, 0, 0, KOR_AXIS_U);  // these two never replace
  KOR_PtPV(1, 0);
  KOR_DelayMotion(1, 0);
  KOR_LineW(1, 0);  // nor is a dwell replaced
  EXPECT_THAT(RunToStop(), EndsAt({1, 0, 1, 1, 1, 1}));
}

TEST_F(Replacing, ARunningCommandIsCutWhereItsDecelerationEnds) {
  const struct {
    Command running, replacing;
  } pairs[] = {
      {[] { return KOR_LineX(300, 0); }, [] { return KOR_LineZ(30, 0); }},
      {[] { return KOR_SyncPtP(300, 0, 0, 0, 0, 0, 0, 1); }, [] { return KOR_SyncPtP(0, 0, 30, 0, 0, 0, 0, 4); }},
      {[] { return KOR_CircleXY(0, 1000, 1, 0); }, [] { return KOR_LineZ(30, 0); }},
      {[] { return KOR_HelicalXY_Z(0, 1000, 1, 360, 0); }, [] { return KOR_LineZ(30, 0); }},
  };
  Start();
  for (const auto& [decTicks, blend] : {std::pair{kRampTicks, false}, {kRampTicks, true}, {0, false}}) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE(testing::Message() << decTicks << " " << blend << " " << &pair - pairs);
      StandAt();
      SetRampTicks(kRampTicks, decTicks);
      KOR_DisableBlendInstant(0);
      blend ? KOR_EnableBlend(0) : KOR_DisableBlend(0);
      pair.running();
      Step(100);
      const double stopsAt = RefPos()[0] + 50 * kPeriod / 1000 * (decTicks / 2 + 1.5);
      KOR_EnableBlendInstant(0);
      pair.replacing();
      const Trace trace = RunToStop();
      EXPECT_NEAR(trace.back()[0], stopsAt, 0.3);
      EXPECT_EQ(trace.back()[2], 30);
      EXPECT_LE(trace.TopSpeed(), 50 + kSpeedNoise);
      EXPECT_TRUE(decTicks == 0 || trace.Kick() <= kRampKick) << trace.Kick();
    }
  }
}

TEST_F(Replacing, ACutDuringTheAccelerationStopsFromThePresentSpeedInTheRampTime) {
  const Command running[] = {
      [] { return KOR_LineX(300, 0); },
      [] { return KOR_SyncPtP(300, 0, 0, 0, 0, 0, 0, KOR_AXIS_X); },
      [] { return KOR_ArcXY(150, 1, 300, 0, 0); },
  };
  Start();
  for (const bool blend : {false, true}) {
    for (const auto& move : running) {
      SCOPED_TRACE(testing::Message() << blend << " " << &move - running);
      StandAt();
      KOR_DisableBlendInstant(0);
      blend ? KOR_EnableBlend(0) : KOR_DisableBlend(0);
      move();
      Step(3);
      const double speed = KOR_GetCurFeedSpeed(0), from = RefPos()[0];
      ASSERT_LT(speed, 10) << "early in the acceleration";
      KOR_EnableBlendInstant(0);
      KOR_LineZ(30, 0);
      const Trace trace = RunToStop();
      // A ramp from that speed to rest in the planned time, give or take a tick at that speed and a pulse.
      EXPECT_NEAR(trace.back()[0] - from, speed * kRampTicks * kPeriod * 0.0005, 2 * speed * kPeriod / 1000 + kPulse);
      EXPECT_EQ(trace.back()[2], 30);
      EXPECT_LE(trace.Kick(), kRampKick);
    }
  }
}

// A short line that starts at its initial speed ramps down to the speed that its length allows. Cut there, it has less
// way left than a stop in its deceleration time would take: it ramps down as planned, and the blend out of it changes
// each step no more than the line's own acceleration does.
TEST_F(Replacing, ACutWithLessWayLeftThanItsDecelerationBlendsNoSteeperThanTheLine) {
  constexpr int kAccTicks = 8, kDecTicks = 40;
  Start();
  for (const int cutAfter : {1, 2}) {
    SCOPED_TRACE(cutAfter);
    StandAt();
    SetRampTicks(kAccTicks, kDecTicks);
    KOR_DisableBlendInstant(0);
    KOR_EnableBlend(0);
    KOR_SetInitSpeed(50, 0);
    KOR_LineX(3, 0);
    Step(cutAfter);
    ASSERT_GT(KOR_GetCurFeedSpeed(0), 40) << "still near the initial speed";
    KOR_EnableBlendInstant(0);
    KOR_LineY(3, 0);
    const Trace trace = RunToStop();
    // From the first step, at the initial speed: the line's acceleration is an S ramp of kAccTicks from 50 down, and a
    // step changes by whole pulses.
    EXPECT_LE(trace.Moving().Kick(), 1.5 * 50 / kAccTicks * kPeriod + 2);
    EXPECT_THAT(trace, EndsAt({3, 3})) << "the stop runs no further than the line";
  }
  KOR_SetInitSpeed(0, 0);
}

// Cut while it ramps down from its initial speed, a short line has too little way left for a stop from that speed in
// its deceleration time; it ramps down as planned, and stops from there no steeper than its deceleration.
TEST_F(Replacing, ACutDuringARampDownFromTheInitialSpeedStopsNoSteeperThanTheDeceleration) {
  constexpr int kAccTicks = 8, kDecTicks = 40;
  Start();
  StandAt();
  SetRampTicks(kAccTicks, kDecTicks);
  KOR_DisableBlendInstant(0);
  KOR_DisableBlend(0);
  KOR_SetInitSpeed(50, 0);
  KOR_LineX(3, 0);
  Step(1);
  ASSERT_GT(KOR_GetCurFeedSpeed(0), 40) << "still near the initial speed";
  KOR_EnableBlendInstant(0);
  KOR_LineY(3, 0);
  const Trace x = RunToStop().Moving().Axis(0);
  KOR_SetInitSpeed(0, 0);
  // Past the ramp down, x runs an S ramp of kDecTicks to rest from the speed that it has there.
  Trace stop;
  stop.assign(x.begin() + kAccTicks + 2, x.end());
  const double speed = (stop[1][0] - stop[0][0]) * 1000 / kPeriod;
  EXPECT_LE(stop.Kick(), 1.5 * speed / kDecTicks * kPeriod + 2) << "from " << speed;
  EXPECT_THAT(x, EndsAt({3}));
}

TEST_F(Replacing, ACutArcStaysCutThroughAHoldOrANewSpeed) {
  Start();
  for (const bool hold : {false, true}) {
    StandAt();
    KOR_DisableBlendInstant(0);
    KOR_CircleXY(0, 100, 1, 0);
    Step(100);
    KOR_EnableBlendInstant(0);
    KOR_LineZ(5, 0);
    Step(10);
    if (hold) {
      HoldAfter(0);
      KOR_ContiMotion(0);
    } else {
      KOR_OverrideSpeed(80, 0);
    }
    const Trace trace = RunToStop();
    EXPECT_LT(trace.Most(0), 42);
    EXPECT_EQ(trace.back()[0], trace.Most(0));
    EXPECT_LE(trace.TopSpeed(), 50 + kSpeedNoise);
    EXPECT_EQ(trace.back()[2], 5);
  }
}

TEST_F(Replacing, AHeldCommandGivesWayWhereItStands) {
  const Command held[] = {
      [] { return KOR_LineX(100, 0); },
      [] { return KOR_SyncPtP(100, 0, 0, 0, 0, 0, 0, KOR_AXIS_X); },
      [] { return KOR_ArcXY(50, 1, 100, 0, 0); },
  };
  Start();
  for (const bool blend : {false, true}) {
    for (const auto& move : held) {
      SCOPED_TRACE(testing::Message() << blend << " " << &move - held);
      StandAt();
      KOR_DisableBlendInstant(0);
      blend ? KOR_EnableBlend(0) : KOR_DisableBlend(0);
      move();
      HoldAfter(60);
      TakeTrace();
      const Point heldAt = RefPos();
      KOR_EnableBlendInstant(0);
      ASSERT_GE(KOR_Line(10, 20, 0, 0, 0, 0, 0, KOR_AXIS_X | KOR_AXIS_Y), 0);
      KOR_ContiMotion(0);
      const Trace trace = RunToStop();
      // Straight from where it was held to the new end, with the ramps of a start from rest.
      const double dx = 10 - heldAt[0], dy = 20 - heldAt[1];
      const auto offLine = [&](const Point& p) {
        return std::abs((p[0] - heldAt[0]) * dy - (p[1] - heldAt[1]) * dx) / std::hypot(dx, dy);
      };
      EXPECT_LE(trace.Most(offLine), kOnPath);
      EXPECT_THAT(trace, EndsAt({10, 20}));
      EXPECT_LE(trace.Kick(), kRampKick);
    }
  }
}

TEST_F(Replacing, ACutDuringABlendIntoAnArcFollowsThatArc) {
  Start();
  KOR_EnableBlend(0);
  LineIn();
  KOR_CircleXY(-60, 0, 1, 0);
  Step(130);
  KOR_EnableBlendInstant(0);
  KOR_LineZ(30, 0);
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), 10);
  EXPECT_NEAR(std::hypot(trace.back()[0] + 60, trace.back()[1]), 100, kOnPath);
  EXPECT_NEAR(trace.back()[1], 15, 0.5) << "the two ramps";
}

// Each leads 100 along x, or nearly so.
constexpr int (*kLongMoves[])() = {
    [] { return KOR_LineX(100, 0); },
    [] { return KOR_SyncPtP(100, 0, 0, 0, 0, 0, 0, KOR_AXIS_X); },
    [] { return KOR_ArcXY(50, 1, 100, 0, 0); },
    [] { return KOR_PtPX(100, 0); },
};

double SpeedAround(const Trace& trace, double x) {
  return trace.Where([&](const Point& p) { return std::abs(p[0] - x) < 3; }).TopSpeed();
}

TEST_F(Replanning, TheRunningMoveRampsToTheNewSpeedAndEndsWhereItWould) {
  Start();
  for (const auto& move : kLongMoves) {
    for (const auto& [rate, ratio, speed] : {std::tuple{40, 100, 20}, {100, 160, 80}, {50, 120, 30}, {400, 100, 100}}) {
      SCOPED_TRACE(testing::Message() << &move - kLongMoves << " to " << speed);
      StandAt();
      KOR_OverrideSpeed(100, 0);
      KOR_ChangeSpeedRate(100, 0);
      move();
      Step(60);
      KOR_OverrideSpeed(rate, 0);
      KOR_ChangeSpeedRate(ratio, 0);
      const Trace trace = RunToStop();
      EXPECT_NEAR(SpeedAround(trace, 15), 50, 1);
      EXPECT_NEAR(SpeedAround(trace, 70), speed, 1);
      EXPECT_LE(trace.Kick(), speed == 100 ? 2 * kRampKick : 12);
      EXPECT_THAT(trace, EndsAt({100}));
    }
  }
}

TEST_F(Replanning, AChangeNearTheEndNeverTakesTheMoveBelowBothSpeeds) {
  Start();
  KOR_SetDecType('T', 0);
  KOR_LineX(100, 0);
  const int unchanged = RunToStop().Ticks();
  const double braking = 100 - 50 * kRampTicks * kPeriod * 0.0005;  // where the final deceleration begins
  for (const auto& [rate, at] : {std::pair{200, 80}, {200, 90}, {200, 95}, {50, 80}, {50, 86}, {50, 90}, {50, 95}}) {
    SCOPED_TRACE(testing::Message() << rate << " % at " << at);
    StandAt();
    KOR_OverrideSpeed(100, 0);
    KOR_LineX(100, 0);
    ASSERT_TRUE(StepUntil([at = at] { return RefPos()[0] >= at; }));
    KOR_OverrideSpeed(rate, 0);
    const Trace trace = RunToStop().Moving();
    if (at < braking) {
      // Ramps keep their times, so the final deceleration takes the last kRampTicks, and a tick to come to rest.
      Trace beforeBraking;
      std::copy_if(trace.begin(), trace.end() - kRampTicks - 1, std::back_inserter(beforeBraking),
                   [at = at](const Point& p) { return p[0] >= at; });
      EXPECT_GE(beforeBraking.LowestSpeed(), std::min(50.0, 0.5 * rate) - kSpeedNoise);
    }
    if (rate > 100 || at >= braking) {
      EXPECT_LE(trace.Ticks(), unchanged);
    }
    EXPECT_THAT(trace, EndsAt({100}));
  }
}

TEST_F(Replanning, SomeChangesReachOnlyTheNextCommand) {
  const struct {
    const char* name;
    Command move;
    std::function<void()> change;
    double speed;
  } cases[] = {
      {"mode 0", kLongMoves[0], [] { KOR_OverrideSpeedEx(50, 0, 0); }, 50},
      {"fixed", [] { return KOR_FixSpeed(1, 0), KOR_LineX(100, 0); }, [] { KOR_OverrideSpeed(50, 0); }, 50},
      {"fixed, by the ratio", kLongMoves[0], [] { KOR_ChangeSpeedRate(50, 0); }, 25},
  };
  Start();
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    StandAt();
    KOR_OverrideSpeed(100, 0);
    each.move();
    KOR_LineX(130, 0);
    Step(60);
    each.change();
    const Trace trace = RunToStop();
    EXPECT_NEAR(SpeedAround(trace, 70), each.speed, 1);
    EXPECT_NEAR(SpeedAround(trace, 115), 25, 1);
  }
}

}  // namespace
