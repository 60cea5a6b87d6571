// A run from its request to its end, be that the origin or an abort.
#include "motion/cycle/homing/run.h"

#include "motion/card/access.h"
#include "motion/core/system.h"
#include "motion/cycle/routines.h"
#include "motion/cycle/supervisor.h"

namespace motion {

using namespace homing;

namespace {

constexpr int32_t kMostRampTicks = 1000;

constinit Run gRun;

int32_t GetHomeOrder(int channel) { return gRun.orders[channel].value_or(kUnused); }

// Pulses a tick: no more than the motor can do, or one command can hold.
double ToPulseSpeed(const _AXIS_PARAM& row, double speed) {
  const double pulses = GetCyclePeriod() * std::abs(row.factor) * std::min(speed, row.machine.TopSpeed());
  return std::min<double>(pulses * kSecondsPerMs, INT16_MAX);
}

// A second speed of 0, which mode 1 allows although its search uses it, searches at a pulse a tick if the motor can.
double ToSearchSpeed(const _AXIS_PARAM& row, double top) {
  return row.home.secondSpeed > 0 ? ToPulseSpeed(row, row.home.secondSpeed) : std::min(top, 1.0);
}

TravelRamp MakeRamp(const Axis& axis) {
  const auto ticks = [](double ms) { return std::min(TicksFor(ms, GetCyclePeriod()), kMostRampTicks); };
  return {ticks(axis.home.accTime), ticks(axis.home.decTime)};
}

// An index interrupt that the caller had enabled could be pending when the watch is armed, with a stale latch.
IndexWatch MakeWatch(uint16_t channel, bool willBeArmed) {
  IndexWatch watch(gRun.card, channel, GetAxisHomeConfig(gRun.card, channel));
  if (willBeArmed) watch.Silence();
  ClearMirrorLatch(gRun.card, channel);
  return watch;
}

Axis MakeAxis(uint16_t channel) {
  const _AXIS_PARAM& row = gAxisRows[gRun.card][channel];
  Axis axis;
  axis.motor = Motor(gRun.card, channel);
  axis.order = GetHomeOrder(channel);
  axis.home = row.home;
  axis.mode = &GetHomeMode(row.home.mode);
  axis.fastSpeed = ToPulseSpeed(row, row.home.firstSpeed);
  axis.topSpeed = ToPulseSpeed(row, row.machine.TopSpeed());
  axis.slowSpeed = ToSearchSpeed(row, axis.topSpeed);
  axis.offset = Saturate(WholePulses(row.factor * row.home.offset));
  axis.ramp = MakeRamp(axis);
  axis.index = MakeWatch(channel, axis.mode->UsesIndex());
  if (axis.HasMirror()) axis.mirrorIndex = MakeWatch(axis.motor.Mirror(), axis.mode->CountsIndex());
  if (axis.mode->StartsWithIndex()) axis.index.Arm();
  return axis;
}

bool IsUnderWay(const Axis& axis) { return !axis.ramp.IsStopped() || !axis.move.IsDone() || axis.correction.left > 0; }

// False when the run cannot go on.
bool RefreshMotors() {
  for (Axis& axis : gRun.Axes()) axis.motor.Refresh(IsUnderWay(axis));
  return std::ranges::none_of(gRun.Axes(), [](const Axis& axis) { return axis.motor.IsDisturbed(); });
}

// True when an axis has met an active limit switch that it must not pass: the run then stops, as after an error.
bool StopAtLimits() {
  bool met = false;
  for (Axis& axis : gRun.Axes()) {
    if (!IsRunningIntoLimit(axis, gRun.ending)) continue;
    EndHomeChannel(axis);
    axis.motor.StopAtLimit();
    met = true;
  }
  return met;
}

void ReadHomeSensors() {
  for (Axis& axis : gRun.Axes()) axis.onSensor = axis.motor.IsOnSensor();
}

void EndRun(void (Motor::*takePosition)()) {
  gRun.pass = Pass::kOver;
  for (Axis& axis : gRun.Axes()) {
    axis.index.Disarm();
    axis.mirrorIndex.Disarm();
    (axis.motor.*takePosition)();
  }
}

bool IsRunOn(uint16_t card) { return gRun.pass != Pass::kOver && card == gRun.card; }

}  // namespace

void LoadHomeSetup(uint16_t card) {
  ResetHoming();
  gRun.card = card;
}

void SetHomeOrder(int channel, int32_t order) { gRun.orders[channel] = order; }

uint16_t GetHomeCard() { return gRun.card; }

void StartHoming() {
  for (uint16_t channel = 0; channel < kChannels; ++channel) {
    const HomePart& home = GetAxisHomeConfig(gRun.card, channel);
    gRun.settleWait = std::max(gRun.settleWait, home.settleWait);
    gRun.settleBudget = std::max(gRun.settleBudget, home.settleBudget);
    if (GetHomeOrder(channel) != kUnused) gRun.axisStore[gRun.axisCount++] = MakeAxis(channel);
  }
  gRun.pass = Pass::kTravel;
}

void StepHoming() {
  if (!RefreshMotors() || StopAtLimits()) return RaiseSystemRequest(SREQ_STOP);
  if (gRun.pass <= Pass::kSearch) ReadHomeSensors();
  if (gRun.pass == Pass::kTravel && StepTravel(gRun)) BeginFinalPass(gRun);
  if (gRun.pass == Pass::kTravel || !StepFinalPass(gRun)) return;
  EndRun(&Motor::DefineOriginHere);
  RaiseSystemRequest(SREQ_HOME_DONE);
}

void AbortHoming() {
  std::ranges::for_each(gRun.Axes(), EndHomeChannel);
  EndRun(&Motor::Resynchronise);
}

void FinishHoming() {
  gRun.ending = true;
  for (Axis& axis : gRun.Axes()) {
    FinishHomeChannel(axis);
    axis.move.CutShort();
    axis.correction.left = 0;
  }
}

bool EndHomingStep() {
  const bool undisturbed = RefreshMotors() && !StopAtLimits();
  const auto hasStopped = [](const Axis& axis) {
    return axis.ramp.IsStopped() && axis.move.IsDone() && axis.motor.IsAtRest();
  };
  if (undisturbed && !std::ranges::all_of(gRun.Axes(), hasStopped)) {
    std::ranges::for_each(gRun.Axes(), FeedRamp);
    std::ranges::for_each(gRun.Axes(), StepHomeMove);
    return true;
  }
  AbortHoming();
  for (uint16_t channel = 0; channel < kChannels; ++channel) DisableCardEncIndexInt(channel, gRun.card);
  return false;
}

void ResetHoming() { gRun = {}; }

bool IsHomingDriving(uint16_t card, uint16_t channel) {
  if (!IsRunOn(card) || !IsHomingRunning()) return false;
  return std::ranges::any_of(gRun.Axes(), [&](const Axis& axis) {
    return IsUnderWay(axis) && (axis.motor.Channel() == channel || axis.motor.Mirror() == channel);
  });
}

void CountIndexLatch(uint16_t card, uint16_t channel, int32_t latch) {
  if (!IsRunOn(card)) return;
  for (Axis& axis : gRun.Axes()) {
    if (axis.motor.Channel() == channel) axis.index.Count(latch);
    if (axis.motor.Mirror() == channel) axis.mirrorIndex.Count(latch);
  }
}

bool IsIndexIgnored(uint16_t card, uint16_t channel) {
  if (!IsRunOn(card) || gRun.pass == Pass::kTravel) return false;
  const auto axes = gRun.Axes();
  const auto axis = std::ranges::find(axes, channel, [](const Axis& each) { return each.motor.Channel(); });
  const HomeMode& mode = axis != axes.end() ? *axis->mode : GetHomeMode(GetAxisHomeConfig(card, channel).mode);
  return !mode.UsesIndex() || mode.CountsIndex();
}

}  // namespace motion
