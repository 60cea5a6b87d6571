// The final pass of a run, for all its axes at once: from where the travel has ended to the origin.
#include "motion/card/access.h"
#include "motion/core/system.h"
#include "motion/cycle/homing/run.h"
#include "motion/cycle/supervisor.h"

namespace motion::homing {
namespace {

constexpr int32_t kStandstillTolerance = 2;
constexpr double kStandstillMs = 300;
constexpr int32_t kCorrectionPulses = 10;  // in one command

// Steps every axis, and returns whether all are through.
bool StepAll(Run& run, auto step) {
  bool through = true;
  for (Axis& axis : run.Axes()) through &= step(axis);
  return through;
}

bool IsAtRest(const Axis& axis) { return axis.motor.IsAtRest(); }
double MsSince(uint32_t tick) { return GetTicksSince(tick) * GetCyclePeriod(); }

void RestartStillness(Axis& axis) { axis.stillness = {axis.motor.EncoderCount(), GetCycleTicks()}; }

bool HasStayed(Axis& axis, int32_t tolerance, double ms) {
  const int64_t moved = Wrap(int64_t{axis.motor.EncoderCount()} - axis.stillness.count);
  if (std::abs(moved) <= tolerance) return MsSince(axis.stillness.since) >= ms;
  RestartStillness(axis);
  return false;
}

// How far the origin lies from where the encoder stands, with the motor's sign. For a mode that refers to the index.
int32_t DistanceByEncoder(const Axis& axis) {
  return Saturate(int64_t{Wrap(int64_t{axis.index.Latch()} - axis.motor.EncoderCount())} + axis.offset);
}

// ---- The search ----

// With several cards an index that is under the encoder already counts. Looking for it would cost a neighbour its
// pending interrupt, so it is not done while one waits.
bool MayReadIndexInput(Run& run, const Axis& axis) {
  return GetConfiguredCardCount() > 1 && std::ranges::none_of(run.Axes(), [&](const Axis& other) {
           return other.index.IsArmed() &&
                  other.motor.Channel() / kBankChannels == axis.motor.Channel() / kBankChannels;
         });
}

void LeaveSensor(Run& run, Axis& axis) {
  if (axis.mode->search == Search::kOffSensor) {
    EndHomeChannel(axis);
    axis.search = Phase::kNone;
    return;
  }
  axis.search = Phase::kToIndex;
  if (MayReadIndexInput(run, axis) && axis.motor.IsOnIndex()) {
    axis.index.SeeAt(axis.motor.EncoderCount());
  } else {
    axis.index.Arm();
  }
}

bool StepSearch(Run& run) {
  for (Axis& axis : run.Axes()) {
    if (axis.search == Phase::kOffSensor && !axis.onSensor) LeaveSensor(run, axis);
  }
  // No axis goes on to its index before all have left their sensors.
  const bool leaving = std::ranges::count(run.Axes(), Phase::kOffSensor, &Axis::search) > 0;
  return StepAll(run, [leaving](Axis& axis) {
    if (axis.search == Phase::kToIndex && axis.index.Poll()) axis.search = Phase::kNone;
    if (axis.search == (leaving ? Phase::kOffSensor : Phase::kToIndex) && axis.motor.HasRoom())
      axis.motor.Send(axis.home.indexDirection * axis.searchPace.Next());
    return axis.search == Phase::kNone && IsAtRest(axis);
  });
}

// ---- The move to the origin ----

bool IsStandingStill(Axis& axis) {
  return axis.mode->reference != Reference::kIndex || HasStayed(axis, kStandstillTolerance, kStandstillMs);
}

void PlanHomeMove(Axis& axis) {
  const int32_t distance = axis.mode->reference == Reference::kIndex ? DistanceByEncoder(axis) : axis.offset;
  axis.moveTarget = Wrap(int64_t{axis.motor.PulseCount()} + distance);
}

// The pulse counter says when the axis is there, since an abort of its group may take commands out of the FIFO.
bool MakeHomePulses(Axis& axis) {
  if (axis.move.IsDone()) {
    if (!IsAtRest(axis)) return false;
    const int32_t left = Saturate(Wrap(int64_t{axis.moveTarget} - axis.motor.PulseCount()));
    if (left == 0) return true;
    axis.move = OffsetMove(left * axis.motor.Sign(), axis.fastSpeed, axis.ramp.UpTicksAt(axis.fastSpeed));
  }
  StepHomeMove(axis);
  return false;
}

// ---- Settling ----

// A small error is made good at once. Of a larger one only a part, since the motor may still be on its way. It goes
// out in commands of 10 pulses, or fewer where the motor cannot take 10 in a period.
void SendCorrection(Axis& axis, int32_t error) {
  const int32_t stock = GetPulseStockThreshold();
  const int32_t size = std::abs(error);
  const int32_t small = stock * kCorrectionPulses;
  const int32_t commands = (size - 1) / kCorrectionPulses + 1;
  const int direction = (error > 0 ? 1 : -1) * axis.motor.Sign();
  const int32_t left = size <= small ? size : std::min(commands - stock, stock) * kCorrectionPulses;
  axis.correction = {direction, left, SteadyPace(std::min<double>(axis.topSpeed, kCorrectionPulses))};
}

// Empty commands are sent too, to keep the pace of a motor that is slower than a pulse a tick.
void StepCorrection(Axis& axis) {
  Correction& correction = axis.correction;
  if (correction.left == 0 || !axis.motor.HasRoom()) return;
  const int32_t pulses = std::min(correction.left, correction.pace.Next());
  axis.motor.Send(correction.direction * pulses);
  correction.left -= pulses;
}

bool IsCorrected(const Axis& axis) { return axis.correction.left == 0 && IsAtRest(axis); }

bool CheckSettled(Axis& axis) {
  if (!HasStayed(axis, axis.home.settleTolerance, axis.home.settleTime)) return false;
  if (axis.mode->reference != Reference::kIndex) return true;
  const int32_t error = DistanceByEncoder(axis);
  if (std::abs(error) <= axis.home.correctionTolerance) return true;
  SendCorrection(axis, error);
  return false;
}

bool StepSettling(Run& run) {
  if (run.Axes().empty()) return true;
  const double wait = std::max(run.settleWait, GetCyclePeriod());
  std::ranges::for_each(run.Axes(), StepCorrection);
  if (MsSince(run.waitStart) < wait || !StepAll(run, IsCorrected)) return false;
  run.waitStart = GetCycleTicks();
  run.settleBudget -= wait * static_cast<double>(run.axisCount);
  return run.settleBudget <= 0 || StepAll(run, CheckSettled);
}

void BeginWaiting(Run& run, Pass pass) {
  std::ranges::for_each(run.Axes(), RestartStillness);
  run.waitStart = GetCycleTicks();
  run.pass = pass;
}

}  // namespace

// Empty commands are sent too: they keep the pace of a move of less than a pulse a tick.
void StepHomeMove(Axis& axis) {
  if (!axis.move.IsDone() && axis.motor.HasRoom()) axis.motor.Send(axis.move.SmoothHomePulses());
}

void BeginFinalPass(Run& run) {
  for (Axis& axis : run.Axes()) {
    axis.search = axis.mode->search != Search::kNone ? Phase::kOffSensor : Phase::kNone;
    axis.searchPace = SteadyPace(axis.slowSpeed);
  }
  run.pass = Pass::kSearch;
}

bool StepFinalPass(Run& run) {
  if (run.pass == Pass::kSearch && StepSearch(run)) BeginWaiting(run, Pass::kStandstill);
  if (run.pass == Pass::kStandstill && StepAll(run, IsStandingStill)) {
    std::ranges::for_each(run.Axes(), PlanHomeMove);
    run.pass = Pass::kOffsetMove;
  }
  if (run.pass == Pass::kOffsetMove && StepAll(run, MakeHomePulses)) BeginWaiting(run, Pass::kSettle);
  return run.pass == Pass::kSettle && StepSettling(run);
}

}  // namespace motion::homing
