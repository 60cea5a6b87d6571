// What no export reaches, tested on the library's floors: the ring queue, spirals, and the supervision of a
// synchronised move.
#include <cmath>

#include "motion/api/submit.h"
#include "tests/motion/trace.h"

namespace {

using namespace motion;
using Spiral = Traced;
using Supervision = Traced;

TEST(RingQueue, KeepsItsOrderRoundTheRing) {
  CRingQueue<int> queue;
  int item = -1;
  EXPECT_FALSE(queue.Allocate(0) || queue.Put(1) || queue.Get(item, true) || queue.TakeNewest(item));
  EXPECT_EQ(item, -1);

  ASSERT_TRUE(queue.Allocate(3) && queue.Put(0) && queue.Put(1));
  for (int next = 2; next < 10; ++next) {
    EXPECT_TRUE(queue.Put(-next) && queue.IsFull() && !queue.Put(0));
    EXPECT_TRUE(queue.TakeNewest(item) && item == -next && queue.Put(next));
    EXPECT_TRUE(queue.Get(item, false) && item == next - 2 && queue.IsHeadPeeked() && queue.Count() == 3);
    EXPECT_TRUE(queue.Get(item, true) && item == next - 2 && !queue.IsHeadPeeked() && queue.Count() == 2);
  }

  queue.Get(item, false);
  queue.Clear();
  EXPECT_TRUE(queue.IsEmpty() && !queue.IsHeadPeeked() && queue.Capacity() == 3);
  EXPECT_TRUE(queue.Put(7) && queue.Get(item, false) && queue.TakeNewest(item) && !queue.IsHeadPeeked());
}

// From the origin about (10, 0, 0), while u moves to 100.
int QueueSpiral(double turns, double growth, double pitch) {
  return Queue(0, [&](Group g) {
    _COMMAND_RECORD command = NewMove(g, CMD_ARC_THETA, kAllSlots);
    command.flags |= CMDF_CENTRE_FORM;
    command.point = {10, 0, 0};
    command.normal = {0, 0, 1};
    command.angle = turns * kTurn;
    command.pitch = pitch;
    command.growth = growth;
    return SubmitMove(g, command, {0, 0, 0, 100});
  });
}

TEST_F(Spiral, GrowsAndRisesWithItsAngleThroughAHoldAndANewSpeed) {
  Start();
  for (const auto& [turns, growth, pitch] : {std::array{2.0, 4.0, 0.0}, {-1.5, -2.0, 2.0}, {2.0, 1e-8, 0.0}}) {
    SCOPED_TRACE(growth);
    StandAt();
    KOR_OverrideSpeed(100, 0);
    QueueSpiral(turns, growth, pitch);
    HoldAfter(50);
    _COMMAND_INFO info{};
    KOR_GetCurCommand(&info, 0);
    EXPECT_EQ(info.kind, turns < 0 ? KOR_KIND_SPIRAL_CW : KOR_KIND_SPIRAL_CCW);
    KOR_ContiMotion(0);
    Step(40);
    KOR_OverrideSpeed(60, 0);
    const Trace trace = RunToStop();

    const auto pointAt = [turns = turns, growth = growth, pitch = pitch](double u) {
      const double turned = turns * u / 100, radius = 10 + growth * std::abs(turned);
      return Point{10 - radius * std::cos(turned * kTurn), -radius * std::sin(turned * kTurn), pitch * std::abs(turned),
                   u};
    };
    const double miss = trace.Most([&](const Point& p) {
      const Point q = pointAt(p[3]);
      return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    });
    EXPECT_LE(miss, kOnPath + 3 * kPulse);
    EXPECT_NEAR(trace.Where([](const Point& p) { return p[3] > 85; }).TopSpeed(), 30, 0.6);
    EXPECT_THAT(trace, EndsAt(pointAt(100)));
  }

  StandAt();
  QueueSpiral(2, -6, 0);  // through the centre, so it is skipped
  KOR_LineV(1, 0);
  const Trace skipped = RunToStop();
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_THAT(skipped, EndsAt({0, 0, 0, 0, 1}));
  EXPECT_EQ(skipped.Most([](const Point& p) { return std::abs(p[0]) + std::abs(p[1]) + std::abs(p[3]); }), 0);
}

TEST_F(Supervision, ARefusedTickStopsASynchronisedMove) {
  Start();
  int failures = 0;
  Queue(0, [&](Group g) {
    _COMMAND_RECORD command = NewMove(g, CMD_SYNC_PTP, kAllSlots);
    command.supervision = {.check = [](uint32_t, uint32_t, uint32_t, const double*, const double*, double covered,
                                       double length, void*) -> int { return covered < length / 2; },
                           .failed = [](uint32_t, uint32_t, void* count) { ++*static_cast<int*>(count); },
                           .userData = &failures};
    return SubmitMove(g, command, {10, -40});
  });
  EXPECT_NEAR(RunToStop().back()[1], -19.87, 0.13);
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_SYNC_PTP);
  EXPECT_EQ(failures, 1);
}

}  // namespace
