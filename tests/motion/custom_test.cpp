// The caller's procedures: custom paths, the ready-made shapes, kinematic transforms and the pre-process procedure.
#include <cmath>
#include <cstring>

#include "tests/motion/trace.h"

namespace {

using CustomPath = Traced;
using Shapes = Traced;
using Transforms = Traced;

// A custom path along one axis, which bulges in z, and counts the calls of its procedures.
struct Bow {
  int axis = 0;
  double length = 100;
  double failsAt = INFINITY;
  bool blends = true;
  int inits = 0, ends = 0;

  double Height(double way) const { return 8 * way / length * (1 - way / length); }

  int Queue() { return KOR_CustomMotion(Init, Point, End, this, 0, KOR_AXIS_ALL); }
  int QueueEx(_CUSTOM_CURVE_PROC curve = nullptr, uint32_t replace = 0) {
    return KOR_CustomMotionEx(Init, Point, End, Blends, Blends, curve, this, replace, 0, KOR_AXIS_ALL);
  }

 private:
  static Bow& Of(void* data) { return *static_cast<Bow*>(data); }
  static double MOVER_CALL Init(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void* data) {
    ++Of(data).inits;
    return Of(data).length;
  }
  static int MOVER_CALL Point(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*, double way,
                              double total, double* offsets, void* data) {
    const Bow& bow = Of(data);
    EXPECT_TRUE(total == bow.length && way >= 0 && way <= total && bow.ends == 0) << way;
    offsets[bow.axis] = way;
    offsets[2] = bow.Height(way);
    return way < bow.failsAt;
  }
  static void MOVER_CALL End(uint32_t, uint32_t, void* data) { ++Of(data).ends; }
  static int MOVER_CALL Blends(uint32_t, uint32_t, void* data) { return Of(data).blends; }
};

MATCHER_P2(WasCalled, inits, ends, "") {
  *result_listener << arg.inits << " inits, " << arg.ends << " ends";
  return arg.inits == inits && arg.ends == ends;
}

TEST_F(CustomPath, IsFollowedToItsEndWhateverHappensOnTheWay) {
  const struct {
    const char* name;
    std::function<void()> disturb;
    double speed;
  } runs[] = {
      {"undisturbed", [] {}, 50},
      {"held", [] { HoldAfter(0), KOR_ContiMotion(0); }, 50},
      {"speed ratio", [] { KOR_ChangeSpeedRate(150, 0); }, 50},
      {"override", [] { KOR_OverrideSpeed(60, 0); }, 30},
  };
  Start();
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    StandAt({1, 2, 3});
    Bow bow;
    bow.Queue();
    Step(60);
    run.disturb();
    const Trace trace = RunToStop();
    EXPECT_LE(trace.Most([&](const Point& p) { return std::abs(p[2] - 3 - bow.Height(p[0] - 1)); }), kOnPath);
    EXPECT_NEAR(trace.Where([](const Point& p) { return p[0] > 60; }).TopSpeed(), run.speed, 0.6);
    EXPECT_LE(trace.Kick(), kRampKick);
    EXPECT_THAT(trace, EndsAt({101, 2, 3}));
    EXPECT_THAT(bow, WasCalled(1, 1));
  }

  KOR_EnableAccDecAfterIPO(0);
  Bow smoothed;
  smoothed.Queue();
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_THAT(trace, EndsAt({201, 2, 3}));
}

TEST_F(CustomPath, HasExactlyOneEndCall) {
  Start();
  Bow empty{.length = 0}, failing{.failsAt = 10}, behind;
  for (Bow* bow : {&empty, &failing, &behind}) bow->Queue();
  EXPECT_NEAR(RunToStop().back()[0], 9.9, 0.15);
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_CUSTOM_MOTION);
  EXPECT_THAT(empty, WasCalled(1, 1));
  EXPECT_THAT(failing, WasCalled(1, 1));
  EXPECT_THAT(behind, WasCalled(0, 1));
  Bow refused;
  EXPECT_EQ(refused.Queue(), KOR_ERR_FAILED);
  EXPECT_THAT(refused, WasCalled(0, 0));
  KOR_ClearError(0);

  for (const bool finished : {false, true}) {
    Bow aborted{.length = 1};
    aborted.Queue();
    StepUntil([&] { return finished ? aborted.ends : aborted.inits; });
    KOR_AbortMotion(0, 0);
    RunToStop();
    EXPECT_THAT(aborted, WasCalled(1, 1));
  }

  Bow cut, dropped, last{.length = 1};
  cut.Queue();
  Step(100);
  dropped.QueueEx(nullptr, 1);
  last.QueueEx(nullptr, 1);
  EXPECT_LT(RunToStop().Ticks(), 400);
  EXPECT_THAT(cut, WasCalled(1, 1));
  EXPECT_THAT(dropped, WasCalled(0, 1));
  EXPECT_THAT(last, WasCalled(1, 1));

  Bow closed;
  closed.Queue();
  Step();
  KOR_CloseSystem();
  EXPECT_THAT(closed, WasCalled(1, 0));
}

// The caller frees its data after a reset, so the library must not call for that as well.
TEST_F(CustomPath, AResetCallsNoEndProcedure) {
  Start();
  Bow running, queued;
  running.Queue();
  queued.Queue();
  StepUntil([&] { return running.inits == 1; });
  EXPECT_EQ(WhileTicking(KOR_ResetMotion), KOR_OK);
  RunToStop();
  EXPECT_THAT(running, WasCalled(1, 0));
  EXPECT_THAT(queued, WasCalled(0, 0));
}

// The next path accelerates in its own time a, held within 2/3 and 3/2 of the deceleration d before it and made even
// with it, so that the corner curve stays inside the corner. The blend, in which both x and y move, lasts (d + a) / 2;
// x comes to rest at the corner, so its last few ticks there lie within a pulse of it.
TEST_F(CustomPath, BlendsIntoARampNearTheDeceleration) {
  Start();
  KOR_EnableBlend(0);
  for (const auto& [deceleration, acceleration, used] : {std::array{20, 80, 30}, {60, 10, 40}, {20, 25, 26}}) {
    SCOPED_TRACE(acceleration);
    StandAt();
    Bow first{.length = 40}, second{.axis = 1, .length = 40};
    SetRampTicks(deceleration, deceleration);
    first.QueueEx();
    SetRampTicks(acceleration, kRampTicks);
    second.QueueEx();
    const Trace trace = RunToStop();
    const Trace blend = trace.Where([](const Point& p) { return p[0] != 40 && p[1] != 0; });
    EXPECT_NEAR(static_cast<double>(blend.size()), (deceleration + used) / 2, 4);
    EXPECT_LE(trace.Most(0), 40);
    EXPECT_THAT(trace, EndsAt({40, 40}));
  }
}

TEST_F(CustomPath, BlendsFromAnotherOrFromASynchronisedMoveIfBothAgree) {
  Start();
  KOR_EnableBlend(0);
  for (const bool fromCustom : {true, false}) {
    for (const bool agrees : {true, false}) {
      SCOPED_TRACE(testing::Message() << fromCustom << agrees);
      StandAt();
      Bow first{.length = 40}, second{.axis = 1, .length = 40, .blends = agrees};
      SetRampTicks(80, 62);
      fromCustom ? first.QueueEx() : KOR_SyncPtP(40, 0, 0, 0, 0, 0, 0, KOR_AXIS_X);
      second.QueueEx();
      const Trace trace = RunToStop();
      const Trace corner = trace.Where([](const Point& p) { return p[0] > 30 && p[1] < 10; });
      EXPECT_EQ(corner.LowestSpeed() > 15, agrees);
      EXPECT_LE(trace.Kick(), kRampKick);
      EXPECT_THAT(trace, EndsAt({40, 40}));
      EXPECT_THAT(first, WasCalled(fromCustom, fromCustom));
      EXPECT_THAT(second, WasCalled(1, 1));
    }
  }

  StandAt();
  Bow first{.length = 40}, second{.axis = 1, .length = 40};
  first.QueueEx();
  second.QueueEx([](uint32_t, uint32_t, double ratio, double* program, void*) MOVER_CALL {
    program[3] = std::pow(std::sin(kPi * ratio), 2);
    return 1;
  });
  const Trace lifted = RunToStop();
  EXPECT_NEAR(lifted.Most(3), 1, 0.01);
  EXPECT_THAT(lifted, EndsAt({40, 40}));
}

// Straight from each of the (u, x) points to the next.
double Interpolate(const std::vector<std::array<double, 2>>& points, double u) {
  size_t to = 1;
  while (to + 1 < points.size() && points[to][0] < u) ++to;
  const auto &a = points[to - 1], &b = points[to];
  return a[1] + (b[1] - a[1]) * (u - a[0]) / (b[0] - a[0]);
}

TEST_F(Shapes, WindingsTraverseBetweenTheirTurningPoints) {
  const struct {
    std::function<int()> queue;
    std::vector<std::array<double, 2>> turns;
  } windings[] = {
      {[] { return KOR_Coil(10, 1, 35, 1, 1, 0, 0); }, {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {35, 0}}},
      {[] { return KOR_Coil(10, 1, 24, 1, 1, 0, 0); }, {{0, 0}, {10, 10}, {20, 0}, {22, 10}, {24, 0}}},
      {[] { return KOR_Coil(10, 1, 24, 1, 1, 1, 0); }, {{0, 0}, {10, 10}, {20, 0}, {24, 4}}},
      {[] { return KOR_Coil(10, 1, 14, -1, 2, 1, 0); }, {{0, 0}, {20, -10}, {28, -6}}},
      {[] { return KOR_Coil(10, 1, 14, 1, 1, 2, 0); }, {{0, 0}, {10, 10}, {12, 0}, {14, 10}}},
      {[] { return KOR_Coil(10, 1, 4, 1, 1, 2, 0); }, {{0, 0}, {4, 10}}},
      {[] { return KOR_Coil(0.3, 0.1, 9, 1, 1, 2, 0); }, {{0, 0}, {3, 0.3}, {6, 0}, {9, 0.3}}},
      {[] { return KOR_Coil(1, 1, 9, 1, 1, 0, 0); }, {{0, 0}, {9, 0}}},
      {[] { return KOR_Coil(0, 0, 9, 1, 1, 0, 0); }, {{0, 0}, {9, 0}}},  // no width, so no slope is needed
      {[] { return KOR_Coil(-2, 0, 9, 1, 1, 1, 0); }, {{0, 0}, {9, 0}}},
      {[] { return KOR_Coil2(6, 4, 1, 2, 19, 1, 1, 0); }, {{0, 0}, {6, 6}, {8, 2}, {14, 8}, {16, 4}, {19, 7}}},
      {[] { return KOR_Coil2(1, 0, 2, 1, 8, 1, 1, 0); }, {{0, 0}, {8, 0}}},
      {[] { return KOR_Coil2(1, 2, 2, 1, 8, 1, 1, 0); }, {{0, 0}, {8, 0}}},  // the traverse stands
      {[] { return KOR_Coil2(0, 2, 0, 1, 8, 1, 1, 0); }, {{0, 0}, {8, 0}}},  // no stroke, so no slope is needed
      {[] { return KOR_Coil2(-1, 2, 0, 0, 8, 1, 1, 0); }, {{0, 0}, {8, 0}}},
      {[] { return KOR_Coil2(6, 0, 2, 0, 9, 1, 1, 0); }, {{0, 0}, {9, 18}}},  // no way back: a steady traverse
      {[] { return KOR_Coil3(4, 1, 1, 2, 26, 1, 1, 0); }, {{0, 0}, {4, 4}, {9, -1}, {16, 6}, {24, -2}, {26, 0}}},
      {[] { return KOR_Coil3(10, 1, -3, -3, 40, 1, 1, 0); }, {{0, 0}, {10, 10}, {17, 3}, {21, 7}, {22, 6}, {40, 6}}},
      {[] { return KOR_Coil3(4, 0, 1, 2, 9, 1, 1, 0); }, {{0, 0}, {9, 0}}},
  };
  Start();
  SetRampTicks(4, 4);
  for (const auto& winding : windings) {
    SCOPED_TRACE(&winding - windings);
    StandAt();
    EXPECT_GE(winding.queue(), 0);
    const Trace trace = RunToStop();
    EXPECT_LE(trace.Most([&](const Point& p) { return std::abs(p[0] - Interpolate(winding.turns, p[3])); }),
              6 * kPulse);
    EXPECT_THAT(trace, EndsAt({winding.turns.back()[1], 0, 0, winding.turns.back()[0]}));
  }
}

TEST_F(Shapes, PickAndPlaceIsAGateWithRoundCorners) {
  Start();
  for (const double side : {1, -1}) {
    StandAt({5, 0, 1});
    side > 0 ? KOR_SetAbsolute(0) : KOR_SetIncrease(0);
    EXPECT_EQ(side > 0 ? KOR_PickPlace(10, 4, 6, 6, 35, -1, 0) : KOR_PickPlace(10, 4, 6, 6, -30, -2, 0), 1);
    const Trace trace = RunToStop();
    const double miss = trace.Most([&](const Point& p) {
      const double x = (p[0] - 5) * side, z = p[2] - 1;
      if (x < 4) return z > -10 ? std::abs(x) : std::abs(std::hypot(x - 4, z + 10) - 4);
      if (x > 24) return z > -8 ? std::abs(x - 30) : std::abs(std::hypot(x - 24, z + 8) - 6);
      return std::abs(z + 14);
    });
    EXPECT_LE(miss, kOnPath);
    EXPECT_NEAR(trace.Where([](const Point& p) { return p[2] < -9; }).LowestSpeed(), 50, 0.6);
    EXPECT_THAT(trace, EndsAt({5 + 30 * side, 0, -1}));
  }

  StandAt();
  KOR_PickPlace(10, 4, 6, 6, 0, -2, 0);  // straight down and up
  const Trace trace = RunToStop();
  EXPECT_EQ(trace.Axis(0).Ticks(), 0);
  EXPECT_NEAR(trace.Least(2), -10, 0.15);
  EXPECT_THAT(trace, EndsAt({0, 0, -2}));
}

// The leak checker sees the blocks.
TEST_F(Shapes, AreRefusedOrDiscardedWithoutALeak) {
  KOR_CreateGroupEx(0, 1, 2, 3, 4, 5, 0, 2);
  EXPECT_EQ(KOR_Coil3(10, 1, 0, 0, 40, 1, 1, 0), KOR_ERR_NOT_RUNNING);
  Start();
  for (const int result :
       {KOR_Coil(10, 0, 40, 1, 1, 0, 0), KOR_Coil(10, 1, 40, 1, 1, 3, 0), KOR_Coil2(6, 4, 0, 1, 40, 1, 1, 0),
        KOR_Coil2(6, 4, 1, 0, 40, 1, 1, 0), KOR_PickPlace(-1, 1, 1, 1, 9, 0, 0), KOR_PickPlace(1, 1, -1, 1, 9, 0, 0)}) {
    EXPECT_EQ(result, KOR_ERR_ARGUMENT);
  }
  for (const auto discard : {KOR_ResetMotion, KOR_CloseSystem}) {
    EXPECT_EQ(KOR_Coil2(6, 4, 1, 1, 40, 1, 1, 0), 1);
    EXPECT_EQ(KOR_Coil3(10, 1, 0, 0, 40, 1, 1, 0), 1);
    EXPECT_EQ(KOR_PickPlace(1, 1, 1, 1, 9, 0, 0), KOR_ERR_QUEUE_FULL);
    Step();
    EXPECT_EQ(WhileTicking(discard), KOR_OK);
  }
}

// Two belts, whose sum and difference give x and y, and which reach as far as the user data says.
struct Belts {
  double reach;
  static inline uint32_t lastExtra = 0;

  static void MOVER_CALL Init(void* data) { static_cast<Belts*>(data)->reach = 50; }
  static int MOVER_CALL Forward(uint32_t, uint32_t count, const double* axis, double* program, double*, void* data) {
    std::copy_n(axis, count, program);
    program[0] = (axis[0] + axis[1]) / 2;
    program[1] = (axis[0] - axis[1]) / 2;
    return axis[0] < static_cast<Belts*>(data)->reach;
  }
  static int MOVER_CALL Inverse(uint32_t, uint32_t count, const double* program, const double*, double* axis,
                                double* extra, void* data) {
    std::memcpy(&lastExtra, extra, sizeof lastExtra);
    std::copy_n(program, count, axis);
    axis[0] = program[0] + program[1];
    axis[1] = program[0] - program[1];
    return axis[0] < static_cast<Belts*>(data)->reach;
  }
  static int Install() { return KOR_SetKinematicTrans(Forward, Inverse, sizeof(Belts), Init); }
};

TEST_F(Transforms, PathsRunInProgramCoordinatesAndPointToPointMovesInAxisCoordinates) {
  Belts::Install();
  KOR_CreateGroup(0, 1, 2, 3, 4, 5, 0);  // before the user data exist
  Start();
  EXPECT_NE(Belts::Install(), KOR_OK);
  KOR_Line_V6(10, 4, 0, 0, 0, 0, 77, 0, KOR_AXIS_ALL);
  EXPECT_THAT(RunToStop(), EndsAt({14, 6}));
  EXPECT_EQ(Belts::lastExtra, 77);

  KOR_CircleXY(10, 0, 1, 0);
  const Trace circle = RunToStop();
  EXPECT_LE(circle.Most([](const Point& p) { return std::abs(std::hypot(p[0] - 10, p[1] - 10) - std::sqrt(32)); }),
            kOnPath);

  KOR_PtPX(20, 0);
  KOR_SyncPtP(0, 10, 0, 0, 0, 0, 0, KOR_AXIS_Y);
  KOR_LineY(0, 0);  // x stays at 15
  EXPECT_THAT(RunToStop(), EndsAt({15, 15}));
}

TEST_F(Transforms, AFailureStopsTheGroupAtItsLastPoint) {
  Belts::Install();
  Start();
  for (const auto& [move, fault] :
       {std::pair{&KOR_LineX, KOR_FAULT_INVERSE_TRANSFORM}, {KOR_PtPX, KOR_FAULT_FORWARD_TRANSFORM}}) {
    move(100, 0);
    EXPECT_NEAR(RunToStop().back()[0], 49.87, 0.13);
    EXPECT_EQ(KOR_GetErrorCode(0), fault);
    KOR_ClearError(0);
    KOR_Line(0, 0, 0, 0, 0, 0, 0, KOR_AXIS_ALL);
    const Trace back = RunToStop();
    EXPECT_LE(back.Kick(), 10);
    EXPECT_THAT(back, EndsAt({}));
  }
}

// The card already counts from the new position, so the group must not plan from the old one.
TEST_F(Transforms, APositionThatTheForwardTransformRefusesIsNotTakenOver) {
  Belts::Install();
  Start();
  KOR_LineX(10, 0);  // both belts to 10
  RunToStop();
  EXPECT_EQ(KOR_DefinePos(0, 60, 0), KOR_OK);
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_FORWARD_TRANSFORM);
  KOR_ClearError(0);
  Step(2);
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_FORWARD_TRANSFORM) << "until the transform takes the card's position";
  EXPECT_EQ(KOR_LineX(20, 0), KOR_ERR_FAILED);
  EXPECT_EQ(RunToStop().Ticks(), 0);

  EXPECT_EQ(KOR_DefinePos(0, 30, 0), KOR_OK);  // x 20, y 10
  Step(2);
  KOR_ClearError(0);
  EXPECT_GE(KOR_Line(25, 10, 0, 0, 0, 0, 0, KOR_AXIS_X | KOR_AXIS_Y), 0);
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_THAT(trace, EndsAt({15, 15}));
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
}

TEST_F(Transforms, ACutSynchronisedMoveEndsInAxisCoordinates) {
  Belts::Install();
  Start();
  KOR_EnableBlend(0);
  KOR_SyncPtP(-300, 0, 0, 0, 0, 0, 0, KOR_AXIS_X);
  Step(100);
  KOR_EnableBlendInstant(0);
  KOR_SyncPtP(0, 0, 30, 0, 0, 0, 0, KOR_AXIS_Z);
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_EQ(trace.Axis(1).Ticks(), 0);
}

// u is a turntable of 20 units a turn: its program coordinate is kept within one turn, and it goes the short way.
TEST_F(Transforms, ThePreProcessProcedureChangesTargetsAndShiftsCoordinates) {
  static int calls;
  calls = 0;
  KOR_SetKinematicTrans(
      nullptr,
      [](uint32_t, uint32_t count, const double* program, const double* last, double* axis, double*, void*) MOVER_CALL {
        std::copy_n(program, count, axis);
        axis[3] = last[3] + std::remainder(program[3] - last[3], 20);
        return 1;
      },
      0, nullptr);
  KOR_SetPreProcessMotionCommandCallback(
      [](uint32_t, uint32_t, const _POSITION_RECORD* start, double* targets, double* offsets, void*) MOVER_CALL {
        ++calls;
        targets[0] = std::min(targets[0], 25.0);
        offsets[3] = 20 * std::round((targets[3] - start->program[3]) / 20);
      });
  Start();
  KOR_EnableBlend(0);
  for (const double u : {8, 16, 4, 12}) KOR_Line(0, 0, 0, u, 0, 0, 0, KOR_AXIS_U);
  KOR_LineX(99, 0);
  HoldAfter(100);
  KOR_ContiMotion(0);
  const Trace trace = RunToStop();
  EXPECT_LE(trace.Kick(), kRampKick);
  EXPECT_THAT(trace, EndsAt({25, 0, 0, 32}));
  EXPECT_EQ(calls, 5);
}

}  // namespace
