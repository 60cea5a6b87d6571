// Arcs and helices against their geometry, and the exports that fix a plane or an axis against the full ones.
#include <cmath>

#include "tests/motion/trace.h"

namespace {

using Arc = Traced;
using Helix = Traced;
using ShortForms = Traced;

constexpr uint32_t kXy = 3, kYz = 6, kZx = 5, kXyz = 7, kUvw = 56;

// A path by the share of it that has been covered, which the tests read off the u axis: it moves by 100 meanwhile.
using Path = std::function<std::array<double, 3>(double share)>;

double WorstMiss(const Trace& trace, const Path& path) {
  return trace.Most([&](const Point& p) {
    const auto [x, y, z] = path(p[3] / 100);
    return std::hypot(p[0] - x, p[1] - y, p[2] - z);
  });
}

// Reading the share off u costs up to a pulse for each 100 units of path.
constexpr double kOnCurve = kOnPath + 2 * kPulse;

// From the origin about (10, 0, 0), counter-clockwise about z for a positive angle.
Path AboutZ(double degrees, double rise = 0) {
  return [=](double share) {
    const double angle = share * degrees * kPi / 180;
    return std::array{10 - 10 * std::cos(angle), -10 * std::sin(angle), rise * share};
  };
}

TEST_F(Arc, KeepsToItsCircleAtTheFeedSpeed) {
  const Path tilted = [](double share) {
    const double angle = share * 1.5 * kPi;
    return std::array{10 - 10 * std::cos(angle), 6 * std::sin(angle), 8 * std::sin(angle)};
  };
  const struct {
    const char* name;
    std::function<int()> queue;
    Path path;
    Point end;
  } arcs[] = {
      {"half, through a point",
       [] { return KOR_ArcXYUVW(10, 10, 20, 0, 100, 0, 0, 0); },
       AboutZ(-180),
       {20, 0, 0, 100}},
      {"more than half", [] { return KOR_ArcXYUVW(4, -8, 10, 10, 100, 0, 0, 0); }, AboutZ(270), {10, 10, 0, 100}},
      {"in space", [] { return KOR_ArcXYZUVW(10, 6, 8, 10, -6, -8, 100, 0, 0, 0); }, tilted, {10, -6, -8, 100}},
      {"cut by an angle",
       [] { return KOR_Arc(4, 8, 0, 10, -10, 0, 100, 0, 0, 180, 0, 63); },
       AboutZ(-180),
       {20, 0, 0, 100}},
      {"full, through points",
       [] { return KOR_Circle_V6(4, 8, 0, 20, 0, 0, 100, 0, 0, 0, 0, 63); },
       AboutZ(-360),
       {0, 0, 0, 100}},
      {"centre off the plane",
       [] { return KOR_ArcTheta(10, 0, 7, 100, 0, 0, 0, 0, 3, -450, 0, 63); },
       AboutZ(-450),
       {10, 10, 0, 100}},
      {"tilted normal",
       [] { return KOR_ArcTheta(10, 0, 0, 100, 0, 0, 0, 4, -3, 270, 0, 63); },
       tilted,
       {10, -6, -8, 100}},
  };
  // u, the gauge, goes further than the arc; it needs room above the feed.
  _MAC_PARAM gauge = StandardMechanics();
  gauge.maxRpm *= 10;
  KOR_SetMacParam(&gauge, 3, 0);
  Start();
  for (const auto& arc : arcs) {
    SCOPED_TRACE(arc.name);
    StandAt();
    EXPECT_GE(arc.queue(), 0);
    const Trace trace = RunToStop();
    EXPECT_LE(WorstMiss(trace, arc.path), kOnCurve);
    EXPECT_THAT(trace, EndsAt(arc.end));
    const Trace middle = trace.Where([](const Point& p) { return p[3] > 30 && p[3] < 70; });
    EXPECT_NEAR(middle.LowestSpeed(), 49.8, 0.2 + kSpeedNoise);
    EXPECT_LE(trace.TopSpeed(), 50 + kSpeedNoise);
  }
}

TEST_F(Arc, TakesIncrementsFromItsStart) {
  Start();
  StandAt({5, 6, 7, 8});
  KOR_SetIncrease(0);
  KOR_ArcXY(1, 1, 2, 0, 0);
  KOR_ArcThetaYZUVW(3, 0, -1, 0, 0, 90, 0);
  const Trace trace = RunToStop();
  EXPECT_NEAR(trace.Where([](const Point& p) { return p[0] < 7; }).Most(1), 7, kOnPath);
  EXPECT_THAT(trace, EndsAt({7, 9, 4, 7}));
}

TEST_F(Arc, AVeryFlatOneStaysByItsChord) {
  Start();
  KOR_ArcXY(10, 1e-7, 20, 0, 0);
  const Trace trace = RunToStop();
  EXPECT_EQ(trace.Axis(1).Ticks(), 0);
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_THAT(trace, EndsAt({20}));
}

TEST_F(Arc, WithoutAnAngleOrANormalNothingIsQueued) {
  Start();
  EXPECT_EQ(KOR_LineX(1, 0), 0);
  EXPECT_EQ(KOR_ArcThetaXY(1, 1, 0, 0), KOR_OK);
  EXPECT_EQ(KOR_HelTheta(1, 1, 0, 0, 0, 0, 0, 0, 1e-11, 90, 1, 0, kXyz), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_LineX(2, 0), 1);
}

// An angle of 0 queues nothing, but the numbers are checked as for any other angle: a target that is not a number is
// refused, and one of an axis that the command does not use is ignored.
TEST_F(Arc, ACentreFormChecksItsNumbersAlsoWithoutAnAngle) {
  const struct {
    const char* form;
    std::function<int(double angle)> queue;
    int result;
  } commands[] = {
      {"ArcTheta", [](double a) { return KOR_ArcTheta(0, 5, 0, NAN, 0, 0, 0, 0, 1, a, 0, kXyz | kUvw); }, -5},
      {"ArcTheta_V6", [](double a) { return KOR_ArcTheta_V6(0, 5, 0, 0, 0, 1, a, 0, NAN, 0, 0, 0, kXyz | kUvw); }, -5},
      {"ArcThetaXYUVW", [](double a) { return KOR_ArcThetaXYUVW(0, 5, 0, 0, NAN, a, 0); }, -5},
      {"ArcThetaYZUVW", [](double a) { return KOR_ArcThetaYZUVW(0, 50, 0.5, NAN, 100, a, 0); }, -5},
      {"ArcThetaZXUVW", [](double a) { return KOR_ArcThetaZXUVW(0, 5, NAN, NAN, NAN, a, 0); }, -5},
      {"HelTheta", [](double a) { return KOR_HelTheta(0, 5, 0, 0, NAN, 0, 0, 0, 1, a, 1, 0, kXyz | kUvw); }, -5},
      {"HelicalXY_Z_UVW", [](double a) { return KOR_HelicalXY_Z_UVW(0, 5, 1, NAN, 0, 0, a, 0); }, -5},
      {"HelicalYZ_X_UVW", [](double a) { return KOR_HelicalYZ_X_UVW(0, 5, 1, 0, NAN, 0, a, 0); }, -5},
      {"HelicalZX_Y_UVW", [](double a) { return KOR_HelicalZX_Y_UVW(0, 5, 1, 0, 0, NAN, a, 0); }, -5},
      {"ArcTheta without u", [](double a) { return KOR_ArcTheta(0, 5, 0, NAN, 0, 0, 0, 0, 1, a, 0, kXyz); }, 0},
  };
  Start();  // and the clock stands, so what is queued stays in the queue
  for (const auto& command : commands) {
    SCOPED_TRACE(command.form);
    uint32_t queued = 0;
    KOR_GetCommandCount(&queued, 0);
    EXPECT_EQ(command.queue(0), command.result);
    EXPECT_EQ(std::min(command.queue(90), 0), command.result);
    uint32_t after = 0;
    KOR_GetCommandCount(&after, 0);
    EXPECT_EQ(after, queued + (command.result == 0 ? 1 : 0));
  }
}

// An arc is an error, which drops the line after it; a helix is skipped, and the line runs.
TEST_F(Arc, AGeometryWithoutANumberIsAnErrorButAHelixIsSkipped) {
  const struct {
    std::function<int()> queue;
    bool skipped;
  } commands[] = {
      {[] { return KOR_ArcXY(1, 1, 2, 2, 0); }, false},
      {[] { return KOR_ArcXY(1, 1, 0, 0, 0); }, false},
      {[] { return KOR_CircleXY(0, 0, 1, 0); }, false},
      {[] { return KOR_ArcTheta(0, 0, 5, 0, 0, 0, 0, 0, 1, 90, 0, kXyz); }, false},  // the centre lies on the axis
      {[] { return KOR_HelicalXY_Z(0, 0, 1, 90, 0); }, true},
      {[] { return KOR_HelicaXY_Z(1, 0, 5, 0, 1, 0); }, true},  // no pitch
      {[] { return KOR_HelicaXY_Z(0, 0, 5, 2, 1, 0); }, true},
  };
  Start();
  for (const auto& command : commands) {
    SCOPED_TRACE(&command - commands);
    const bool skipped = command.skipped;
    StandAt();
    EXPECT_GE(command.queue(), 0);
    KOR_LineU(1, 0);
    const Trace trace = RunToStop();
    EXPECT_EQ(KOR_GetErrorCode(0), skipped ? 0 : KOR_FAULT_GEOMETRY);
    EXPECT_THAT(trace, EndsAt({0, 0, 0, skipped ? 1.0 : 0.0}));
    EXPECT_EQ(trace.Most([](const Point& p) { return std::abs(p[0]) + std::abs(p[1]) + std::abs(p[2]); }), 0);
    KOR_ClearError(0);
  }
}

TEST_F(Arc, ContinuesFromWhereItWasHeldEvenAtItsVeryEnd) {
  Start();
  for (const double rise : {0, 8}) {
    // The second hold falls into the deceleration, so that nothing is left afterwards.
    for (const int ticks : {50, 220}) {
      StandAt();
      rise == 0 ? KOR_CircleXYUVW(10, 0, 100, 0, 0, 1, 0) : KOR_HelicalXY_Z_UVW(10, 0, rise, 100, 0, 0, 360, 0);
      KOR_LineV(1, 0);
      HoldAfter(ticks);
      EXPECT_EQ(RefPos()[3] == 100, ticks == 220);
      KOR_ContiMotion(0);
      const Trace trace = RunToStop();
      EXPECT_LE(WorstMiss(trace, AboutZ(360, rise)), kOnCurve);
      EXPECT_LE(trace.Kick(), 12);
      EXPECT_THAT(trace, EndsAt({0, 0, rise, 100, 1}));
    }
  }
}

TEST_F(Helix, RisesAlongTheNormalWhicheverWayItTurns) {
  const struct {
    std::function<int()> queue;
    double degrees, rise;
    Point end;
  } helices[] = {
      {[] { return KOR_HelTheta(10, 0, 0, 100, 0, 0, 0, 0, 1, 540, 4, 0, 63); }, 540, 6, {20, 0, 6, 100}},
      {[] { return KOR_HelTheta(10, 0, 0, 100, 0, 0, 0, 0, 1, -90, 4, 0, 63); }, -90, 1, {10, 10, 1, 100}},
      {[] { return KOR_HelTheta(10, 0, 0, 100, 0, 0, 0, 0, -1, 90, 4, 0, 63); }, -90, -1, {10, 10, -1, 100}},
      {[] { return KOR_HelOffset(10, 0, 0, 100, 0, 0, 0, 0, 1, 5, -4, 1, 0, 63); }, 450, 5, {10, -10, 5, 100}},
      {[] { return KOR_HelOffset(10, 0, 0, 100, 0, 0, 0, 0, 1, -6, 3, 0, 0, 63); }, -720, -6, {0, 0, -6, 100}},
  };
  Start();
  KOR_SetInPosTolerance(0, 0, 0, 0, 0, 0, 0);  // an error follows unless each publishes its end
  KOR_EnableInPos(0, KOR_AXIS_ALL);
  for (const auto& helix : helices) {
    SCOPED_TRACE(&helix - helices);
    StandAt();
    helix.queue();
    const Trace trace = RunToStop();
    EXPECT_LE(WorstMiss(trace, AboutZ(helix.degrees, helix.rise)), kOnCurve);
    EXPECT_THAT(trace, EndsAt(helix.end));
  }

  // In absolute mode the offset is where it ends, so the second has nowhere to go.
  StandAt({0, 0, 2});
  KOR_HelicaXY_Z(1, 0, 5, 2, 1, 0);
  KOR_HelicaXY_Z(1, 0, 5, 2, 1, 0);
  EXPECT_THAT(RunToStop(), EndsAt({2, 0, 5}));
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
}

TEST_F(Helix, ASteepOneIsPlannedAlongItsCircle) {
  const std::function<void()> disturbances[] = {
      [] {},
      [] { KOR_OverrideSpeed(50, 0); },
      [] {
        HoldAfter(0);
        KOR_ContiMotion(0);
      },
  };
  Start();
  KOR_SetFeedSpeed(10, 0);
  for (const bool smoothed : {false, true}) {
    if (smoothed) KOR_EnableAccDecAfterIPO(0);
    for (const auto& disturb : disturbances) {
      SCOPED_TRACE(testing::Message() << smoothed << " " << &disturb - disturbances);
      StandAt();
      KOR_OverrideSpeed(100, 0);
      KOR_HelicalXY_Z(1, 0, 20, 720, 0);
      Step(60);
      EXPECT_NEAR(KOR_GetCurFeedSpeed(0), std::hypot(10, 10 * 20 / (2 * kPi)), 0.2) << "the report has the rise";
      disturb();
      const Trace trace = RunToStop();
      EXPECT_EQ(trace.Most(2), 40);
      EXPECT_LE(trace.Kick(), kRampKick);
      EXPECT_THAT(trace, EndsAt({0, 0, 40}));
    }
  }
}

TEST_F(ShortForms, MoveAsTheFullOnesDo) {
#define SAME(brief, full)                             \
  {                                                   \
#brief, [] { return brief; }, [] { return full; } \
  }
  const struct {
    const char* name;
    int (*brief)();
    int (*full)();
  } forms[] = {
      SAME(KOR_PtPX(2, 0), KOR_PtP(2, 0, 0, 0, 0, 0, 0, 1)),
      SAME(KOR_PtPY(2, 0), KOR_PtP(0, 2, 0, 0, 0, 0, 0, 2)),
      SAME(KOR_PtPZ(2, 0), KOR_PtP(0, 0, 2, 0, 0, 0, 0, 4)),
      SAME(KOR_PtPU(2, 0), KOR_PtP(0, 0, 0, 2, 0, 0, 0, 8)),
      SAME(KOR_PtPV(2, 0), KOR_PtP(0, 0, 0, 0, 2, 0, 0, 16)),
      SAME(KOR_PtPW(2, 0), KOR_PtP(0, 0, 0, 0, 0, 2, 0, 32)),
      SAME(KOR_PtP_V6(1, 2, 3, 4, 5, 6, 0, 61), KOR_SyncPtP(1, 2, 3, 4, 5, 6, 0, 61)),
      SAME(KOR_LineX(2, 0), KOR_Line(2, 0, 0, 0, 0, 0, 0, 1)),
      SAME(KOR_LineY(2, 0), KOR_Line(0, 2, 0, 0, 0, 0, 0, 2)),
      SAME(KOR_LineZ(2, 0), KOR_Line(0, 0, 2, 0, 0, 0, 0, 4)),
      SAME(KOR_LineU(2, 0), KOR_Line(0, 0, 0, 2, 0, 0, 0, 8)),
      SAME(KOR_LineV(2, 0), KOR_Line(0, 0, 0, 0, 2, 0, 0, 16)),
      SAME(KOR_LineW(2, 0), KOR_Line(0, 0, 0, 0, 0, 2, 0, 32)),
      SAME(KOR_Line_V6(1, 2, 3, 4, 5, 6, 9, 0, 61), KOR_Line(1, 2, 3, 4, 5, 6, 0, 61)),

      SAME(KOR_ArcXY(1, 2, 3, 1, 0), KOR_Arc(1, 2, 0, 3, 1, 0, 0, 0, 0, 0, 0, kXy)),
      SAME(KOR_ArcYZ(1, 2, 3, 1, 0), KOR_Arc(0, 1, 2, 0, 3, 1, 0, 0, 0, 0, 0, kYz)),
      SAME(KOR_ArcZX(1, 2, 3, 1, 0), KOR_Arc(2, 0, 1, 1, 0, 3, 0, 0, 0, 0, 0, kZx)),
      SAME(KOR_ArcXYZ(1, 2, 3, 3, 1, 2, 0), KOR_Arc(1, 2, 3, 3, 1, 2, 0, 0, 0, 0, 0, kXyz)),
      SAME(KOR_ArcXYUVW(1, 2, 3, 1, 4, 5, 6, 0), KOR_Arc(1, 2, 0, 3, 1, 0, 4, 5, 6, 0, 0, kXy | kUvw)),
      SAME(KOR_ArcYZUVW(1, 2, 3, 1, 4, 5, 6, 0), KOR_Arc(0, 1, 2, 0, 3, 1, 4, 5, 6, 0, 0, kYz | kUvw)),
      SAME(KOR_ArcZXUVW(1, 2, 3, 1, 4, 5, 6, 0), KOR_Arc(2, 0, 1, 1, 0, 3, 4, 5, 6, 0, 0, kZx | kUvw)),
      SAME(KOR_ArcXYZUVW(1, 2, 3, 3, 1, 2, 4, 5, 6, 0), KOR_Arc(1, 2, 3, 3, 1, 2, 4, 5, 6, 0, 0, 63)),
      SAME(KOR_Arc_V6(1, 2, 3, 3, 1, 2, 4, 5, 6, 45, 0, 31), KOR_Arc(1, 2, 3, 3, 1, 2, 4, 5, 6, 0, 0, 31)),
      SAME(KOR_Circle_V6(1, 2, 3, 3, 1, 2, 4, 5, 6, 45, 0, 31), KOR_Arc(1, 2, 3, 3, 1, 2, 4, 5, 6, 360, 0, 31)),

      SAME(KOR_ArcTheta_V6(1, 2, 3, 3, 1, 2, 70, 4, 5, 6, 9, 0, 31),
           KOR_ArcTheta(1, 2, 3, 4, 5, 6, 3, 1, 2, 70, 0, 31)),
      SAME(KOR_ArcThetaXY(1, 2, 70, 0), KOR_ArcTheta(1, 2, 0, 0, 0, 0, 0, 0, 1, 70, 0, kXy)),
      SAME(KOR_ArcThetaYZ(1, 2, 70, 0), KOR_ArcTheta(0, 1, 2, 0, 0, 0, 1, 0, 0, 70, 0, kYz)),
      SAME(KOR_ArcThetaZX(1, 2, 70, 0), KOR_ArcTheta(2, 0, 1, 0, 0, 0, 0, 1, 0, 70, 0, kZx)),
      SAME(KOR_ArcThetaXYUVW(1, 2, 4, 5, 6, 70, 0), KOR_ArcTheta(1, 2, 0, 4, 5, 6, 0, 0, 1, 70, 0, kXy | kUvw)),
      SAME(KOR_ArcThetaYZUVW(1, 2, 4, 5, 6, 70, 0), KOR_ArcTheta(0, 1, 2, 4, 5, 6, 1, 0, 0, 70, 0, kYz | kUvw)),
      SAME(KOR_ArcThetaZXUVW(1, 2, 4, 5, 6, 70, 0), KOR_ArcTheta(2, 0, 1, 4, 5, 6, 0, 1, 0, 70, 0, kZx | kUvw)),

      SAME(KOR_CircleXY(1, 2, 0, 0), KOR_ArcThetaXY(1, 2, -360, 0)),
      SAME(KOR_CircleYZ(1, 2, 1, 0), KOR_ArcThetaYZ(1, 2, 360, 0)),
      SAME(KOR_CircleZX(1, 2, 9, 0), KOR_ArcThetaZX(1, 2, 360, 0)),
      SAME(KOR_CircleXYUVW(1, 2, 4, 5, 6, 1, 0), KOR_ArcThetaXYUVW(1, 2, 4, 5, 6, 360, 0)),
      SAME(KOR_CircleYZUVW(1, 2, 4, 5, 6, 0, 0), KOR_ArcThetaYZUVW(1, 2, 4, 5, 6, -360, 0)),
      SAME(KOR_CircleZXUVW(1, 2, 4, 5, 6, 0, 0), KOR_ArcThetaZXUVW(1, 2, 4, 5, 6, -360, 0)),
      SAME(KOR_CircleXY_V6(1, 2, 4, 5, 6, 0, 9, 0), KOR_ArcThetaXYUVW(1, 2, 4, 5, 6, -360, 0)),
      SAME(KOR_CircleYZ_V6(1, 2, 4, 5, 6, 1, 9, 0), KOR_ArcThetaYZUVW(1, 2, 4, 5, 6, 360, 0)),
      SAME(KOR_CircleZX_V6(1, 2, 4, 5, 6, 1, 9, 0), KOR_ArcThetaZXUVW(1, 2, 4, 5, 6, 360, 0)),

      SAME(KOR_HelicalXY_Z(1, 2, 3, 70, 0), KOR_HelTheta(1, 2, 0, 0, 0, 0, 0, 0, 1, 70, 3, 0, kXyz)),
      SAME(KOR_HelicalYZ_X(1, 2, 3, 70, 0), KOR_HelTheta(0, 1, 2, 0, 0, 0, 1, 0, 0, 70, 3, 0, kXyz)),
      SAME(KOR_HelicalZX_Y(1, 2, 3, 70, 0), KOR_HelTheta(2, 0, 1, 0, 0, 0, 0, 1, 0, 70, 3, 0, kXyz)),
      SAME(KOR_HelicalXY_Z_UVW(1, 2, 3, 4, 5, 6, 70, 0), KOR_HelTheta(1, 2, 0, 4, 5, 6, 0, 0, 1, 70, 3, 0, 63)),
      SAME(KOR_HelicalYZ_X_UVW(1, 2, 3, 4, 5, 6, 70, 0), KOR_HelTheta(0, 1, 2, 4, 5, 6, 1, 0, 0, 70, 3, 0, 63)),
      SAME(KOR_HelicalZX_Y_UVW(1, 2, 3, 4, 5, 6, 70, 0), KOR_HelTheta(2, 0, 1, 4, 5, 6, 0, 1, 0, 70, 3, 0, 63)),
      SAME(KOR_HelicaXY_Z(1, 2, 3, 7, 1, 0), KOR_HelOffset(1, 2, 0, 0, 0, 0, 0, 0, 1, 3, 7, 1, 0, kXyz)),
      SAME(KOR_HelicaYZ_X(1, 2, 3, 7, 0, 0), KOR_HelOffset(0, 1, 2, 0, 0, 0, 1, 0, 0, 3, 7, 0, 0, kXyz)),
      SAME(KOR_HelicaZX_Y(1, 2, 3, 7, 1, 0), KOR_HelOffset(2, 0, 1, 0, 0, 0, 0, 1, 0, 3, 7, 1, 0, kXyz)),
  };
#undef SAME
  Start();
  SetRampTicks(2, 2);
  KOR_SetFeedSpeed(100, 0);
  const auto run = [](int (*queue)()) {
    StandAt({0.1, 0.2, 0.3, 0.4, 0.5, 0.6});  // a coordinate that wrongly takes part moves to 0
    EXPECT_GE(queue(), 0);
    return RunToStop().Moving();
  };
  for (const auto& form : forms) {
    const Trace trace = run(form.brief);
    EXPECT_GT(trace.Ticks(), 0) << form.name;
    EXPECT_TRUE(trace == run(form.full)) << form.name;
  }
}

}  // namespace
