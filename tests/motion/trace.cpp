#include "tests/motion/trace.h"

#include <algorithm>
#include <cmath>

namespace {

// Written by the cycle routine, and by the test while the clock stands.
Trace gTrace;
Pulses gOrigin;

void MOVER_CALL Record(void*) {
  Point& point = gTrace.emplace_back();
  for (int axis = 0; axis < 6; ++axis) point[axis] = (VCARD_GetMotorPosition(0, axis) - gOrigin[axis]) / kPulsesPerUnit;
}

void BeginTrace() {
  gTrace.clear();
  Record(nullptr);
}

}  // namespace

Trace Trace::Moving() const {
  auto first = begin(), last = end() - 1;
  while (first < last && first[1] == front()) ++first;
  while (last > first && last[-1] == back()) --last;
  return {{first, last + 1}};
}

Trace Trace::Where(const std::function<bool(const Point&)>& condition) const {
  Trace part;
  std::ranges::copy_if(*this, std::back_inserter(part), condition);
  return part;
}

Trace Trace::Axis(int axis) const {
  Trace alone;
  for (const Point& point : *this) alone.push_back({point[axis]});
  return alone;
}

double Trace::Most(const std::function<double(const Point&)>& measure) const {
  if (empty()) return NAN;
  return measure(std::ranges::max(*this, {}, measure));
}

double Trace::Least(const std::function<double(const Point&)>& measure) const {
  return -Most([&](const Point& point) { return -measure(point); });
}

double Trace::Most(int axis) const {
  return Most([&](const Point& point) { return point[axis]; });
}

double Trace::Least(int axis) const {
  return Least([&](const Point& point) { return point[axis]; });
}

std::vector<double> Trace::Speeds() const {
  if (size() < 2) return {NAN};
  std::vector<double> speeds;
  for (size_t tick = 1; tick < size(); ++tick) {
    const Point &from = at(tick - 1), &to = at(tick);
    speeds.push_back(std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2]) * 1000 / kPeriod);
  }
  return speeds;
}

double Trace::TopSpeed() const { return std::ranges::max(Speeds()); }
double Trace::LowestSpeed() const { return std::ranges::min(Speeds()); }

int Trace::Kick() const {
  double most = 0;
  for (size_t tick = 2; tick < size(); ++tick) {
    for (int axis = 0; axis < 6; ++axis)
      most = std::max(most, std::abs(at(tick)[axis] - 2 * at(tick - 1)[axis] + at(tick - 2)[axis]));
  }
  return static_cast<int>(std::lround(most * kPulsesPerUnit));
}

testing::Matcher<const Trace&> EndsAt(const Point& point) {
  return testing::ResultOf([](const Trace& trace) { return trace.back(); },
                           testing::Pointwise(testing::DoubleNear(kPulse / 2), point));
}

void Traced::Start(double period) {
  Machine::Start({6}, period);
  gOrigin = {};
  BeginTrace();
  KOR_SetCycleInterruptRoutine(Record);
}

void Traced::StandAt(const Point& position) {
  StepToStop();  // a queued switch
  gOrigin = Motors();
  for (uint16_t axis = 0; axis < 6; ++axis) {
    EXPECT_NE(KOR_DefinePos(axis, position[axis], 0), KOR_ERR_NOT_STOPPED);
    gOrigin[axis] -= static_cast<int32_t>(std::lround(position[axis] * kPulsesPerUnit));
  }
  BeginTrace();
}

void Traced::SetRampTicks(int acc, int dec, uint16_t group) {
  KOR_SetAccTime(acc * kPeriod, group);
  KOR_SetDecTime(dec * kPeriod, group);
}

Trace Traced::TakeTrace() {
  const Trace trace = gTrace;
  BeginTrace();
  return trace;
}

// In batches, which are ten times as fast as single ticks.
void Traced::RunToStatus(int status, uint16_t group) {
  constexpr int kBatch = 32, kMostBatches = 1000;
  int batches = 0;
  do {
    ASSERT_LT(++batches, kMostBatches) << "still waiting for status " << status;
    Step(kBatch);
  } while (KOR_GetMotionStatus(group) != status);
}

Trace Traced::RunToStop(uint16_t group) {
  RunToStatus(KOR_STATUS_STOPPED, group);
  if (KOR_GetErrorCode(group) != 0) Step(64);  // such a group counts as stopped while its FIFOs still run
  return TakeTrace();
}

void Traced::HoldAfter(int ticks) {
  Step(ticks);
  KOR_HoldMotion(0, 0);
  RunToStatus(KOR_STATUS_HELD);
}
