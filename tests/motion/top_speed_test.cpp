// No path that the library builds drives an axis beyond its top speed: z is five times slower than the others, and
// each path is judged by every period's step of every motor.
#include <cmath>

#include "tests/motion/trace.h"

namespace {

constexpr int kX = 0, kY = 1, kZ = 2, kU = 3;
constexpr uint16_t kSlowRpm = 600, kFastRpm = 3000;  // z runs at 100 units/s, the others at 500

class TopSpeeds : public Traced {
 protected:
  // The most pulses that a motor of these mechanics can take in a period.
  static double TopPulses(int axis) {
    const _MAC_PARAM m = Mechanics(axis);
    return m.maxRpm / 60.0 * m.pulsesPerRev * kPeriod / 1000;
  }

  static _MAC_PARAM Mechanics(int axis) {
    _MAC_PARAM m = StandardMechanics();
    m.maxRpm = axis == kZ ? kSlowRpm : kFastRpm;
    return m;
  }

  // With a feed limit far above every axis's top speed, so that only the axes hold the paths.
  void SetUp() override {
    for (uint16_t axis = 0; axis < 6; ++axis) {
      const _MAC_PARAM m = Mechanics(axis);
      KOR_SetMacParam(&m, axis, 0);
    }
    KOR_SetSysMaxSpeed(10'000);
  }

  static void Stop() {
    KOR_CloseSystem();
    VCARD_RemoveAll();
  }

  // The fastest step of each axis, in pulses a period.
  static std::array<double, 6> FastestSteps(const Trace& trace) {
    std::array<double, 6> fastest{};
    for (size_t tick = 1; tick < trace.size(); ++tick) {
      for (int axis = 0; axis < 6; ++axis) {
        const double step = std::round(std::abs(trace[tick][axis] - trace[tick - 1][axis]) * kPulsesPerUnit);
        fastest[axis] = std::max(fastest[axis], step);
      }
    }
    return fastest;
  }

  // No axis steps beyond its top speed by more than the pulse that rounding adds, and `limiting` comes within the
  // fitting of the constant phase to whole ticks of its own.
  static void ExpectHeldToTopSpeeds(const Trace& trace, int limiting) {
    const std::array<double, 6> fastest = FastestSteps(trace);
    for (int axis = 0; axis < 6; ++axis) EXPECT_LE(fastest[axis], std::floor(TopPulses(axis)) + 1) << "axis " << axis;
    EXPECT_GE(fastest[limiting], 0.98 * TopPulses(limiting)) << "axis " << limiting << " is slower than it need be";
  }
};

// z in the axes' own coordinates goes ten times as far as in the program's.
struct TallZ {
  static int MOVER_CALL Forward(uint32_t, uint32_t count, const double* axis, double* program, double*, void*) {
    std::copy_n(axis, count, program);
    program[kZ] = axis[kZ] / 10;
    return 1;
  }
  static int MOVER_CALL Inverse(uint32_t, uint32_t count, const double* program, const double*, double* axis, double*,
                                void*) {
    std::copy_n(program, count, axis);
    axis[kZ] = program[kZ] * 10;
    return 1;
  }
};

TEST_F(TopSpeeds, EveryPathOfTheLibraryKeepsEachAxisWithinItsTopSpeed) {
  const struct {
    const char* what;
    double feed;
    bool tallZ;
    std::function<int()> queue;
    Point end;  // of the motors
    int limiting;
  } kCases[] = {
      // The legs run along z at the feed.
      {"pick and place", 400, false, [] { return KOR_PickPlace(20, 2, 2, 20, 30, 0, 0); }, {30}, kZ},
      // x traverses 10 x 2 units for a unit of u.
      {"coil", 100, false, [] { return KOR_Coil(10, 2, 20, 10, 1, KOR_COIL_END_ANYWHERE, 0); }, {0, 0, 0, 20}, kX},
      {"coil ending at its width",
       100,
       false,
       [] { return KOR_Coil(10, 2, 21, 10, 1, KOR_COIL_END_AT_WIDTH, 0); },
       {100, 0, 0, 21},
       kX},
      // Its backward stroke is the steeper: 10 x 2.
      {"coil of two strokes", 100, false, [] { return KOR_Coil2(6, 4, 1, 2, 19, 10, 1, 0); }, {70, 0, 0, 19}, kX},
      {"coil of growing strokes", 100, false, [] { return KOR_Coil3(4, 1, 1, 2, 26, 10, 1, 0); }, {0, 0, 0, 26}, kX},
      {"line in z, scaled by the transform", 50, true, [] { return KOR_LineZ(5, 0); }, {0, 0, 50}, kZ},
      {"circle in y and z, scaled by the transform", 50, true, [] { return KOR_CircleYZ(0, 2, 0, 0); }, {}, kZ},
      // z runs at a third of its top speed: x holds this one.
      {"line across the scaled z",
       1000,
       true,
       [] { return KOR_Line(300, 0, 2, 0, 0, 0, 0, KOR_AXIS_ALL); },
       {300, 0, 20},
       kX},
      // With ramps long enough to turn the half circle by 70 degrees as it slows, the curve of the corner would make
      // up that way in z.
      {"half circle in y and z blended into a line, under the transform",
       1000,
       true,
       [] {
         KOR_EnableBlend(0);
         SetRampTicks(100, 100);
         KOR_ArcThetaYZ(2, 0, 180, 0);
         return KOR_LineZ(40, 0);
       },
       {0, 4, 400},
       kZ},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.tallZ) KOR_SetKinematicTrans(TallZ::Forward, TallZ::Inverse, 0, nullptr);
    Start();
    KOR_SetIncrease(0);
    KOR_SetFeedSpeed(c.feed, 0);
    ASSERT_GE(c.queue(), 0);
    const Trace trace = RunToStop();
    EXPECT_THAT(trace, EndsAt(c.end));
    ExpectHeldToTopSpeeds(trace, c.limiting);
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
    Stop();
    KOR_SetKinematicTrans(nullptr, nullptr, 0, nullptr);
  }
}

// Channel 3, the spindle, is group 1, which runs ten times slower than the path's planned feed would have it.
TEST_F(TopSpeeds, APathFedByTheSpindleKeepsEachAxisWithinItsTopSpeed) {
  KOR_CreateGroup(kX, kY, kZ, -1, -1, -1, 0);
  KOR_CreateGroup(kU, -1, -1, -1, -1, -1, 0);
  Start();
  ASSERT_EQ(KOR_SetSpindleChannel(kU, 0), 1);
  KOR_SetFeedSpeed(40, 1);
  KOR_SetFeedSpeed(400, 0);
  SetRampTicks(10, 10);
  KOR_EnableThreading(0);
  KOR_EnableFeedbySpindle(KOR_SPINDLE_FEED_COMMANDED, 0);
  KOR_LineX(1e4, 1);
  Step(100);
  KOR_LineZ(100, 0);
  const Trace trace = RunToStop();
  EXPECT_NEAR(trace.back()[kZ], 100, kPulse / 2);
  ExpectHeldToTopSpeeds(trace, kZ);
}

}  // namespace
