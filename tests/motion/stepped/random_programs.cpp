// Runs random programs, disturbs them at random ticks, and checks what must hold whatever happens: the program ends;
// no motor runs faster than it was asked to or than its top speed; no speed changes faster than the ramps allow, but in
// a dead stop; it ends on the commanded pulse; the motors are where the library says; each end procedure runs once.
//
//   random_programs [first seed [count [seconds]]]
//
// All of a trial happens in the cycle routine, so a seed always gives the same run. A failure names its seed.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "mover.h"
#include "tests/motion/stepped/clock.h"
#include "tests/motion/stepped/program.h"
#include "virtualcard.h"

namespace {

using Pulses = std::array<int32_t, 6>;

constexpr int kMostTicks = 2'000'000;
constexpr int kLastDisturbedTick = 50'000;  // or a long move might be stopped for ever
constexpr uint16_t kWheel = 1;              // the group and the card of the handwheel, which a motor turns
constexpr int kMostCorrection = 12;         // pulses

class Trial {
 public:
  explicit Trial(uint64_t seed) : seed_(seed), dice_(seed) {}

  // Returns the number of ticks.
  int Run();

 private:
  static void MOVER_CALL OnTick(void*) { current_->Tick(); }

  void Require(bool holds, const char* what, int axis = -1, double value = 0, double bound = 0) const;
  void Describe(uint16_t axis);
  void Start();
  void Tick();
  void CheckStep();
  void CheckChange(int axis, int32_t step, double acceleration, double scale) const;
  void StopDead();
  void Disturb();
  void Stop();
  void NoteResetAway();
  void TakeHandwheel();
  void ReleaseHandwheel();
  void CheckRest();
  void CheckCorrection(int axis, const Point& ref, const Pulses& said);
  Pulses Motors() const;
  // The motors have stopped, and nothing is on its way to them or waits in the queue.
  bool Stands() const;
  static Pulses PulsePos();
  static Point RefPos();

  static inline Trial* current_ = nullptr;

  const uint64_t seed_;
  Dice dice_;
  const bool onCard_ = dice_.OneIn(3);
  const bool gentle_ = dice_.OneIn(3);
  const bool compensated_ = !gentle_ && dice_.OneIn(3);
  const int calm_ = static_cast<int>(dice_.Pick({30, 200, 2000, 1e9}));  // ticks between disturbances
  Program program_{dice_, gentle_};

  Point factors_{};
  double period_ = 0;
  int ticks_ = 0;
  int roundsLeft_ = 3;
  int commandsLeft_ = 0;
  bool anchorDue_ = false;
  int wheelTicksLeft_ = 0;
  double override_ = 1, ratio_ = 1, mostFactor_ = 1;
  std::vector<bool> resetAway_;  // for each custom path: a reset dropped it before its end, so it has no end call
  bool stoppingDead_ = false;    // until the group and its motors stand
  Pulses origin_{}, last_{}, lastStep_{};
  std::array<_COMP_PARAM, 6> tables_{};
  // Where the group stood after an abort or a reset last cut a correction short, which an axis then keeps until it
  // moves; none until it stands. The axes start without their corrections.
  std::optional<Point> cutAt_;
  std::atomic<bool> done_ = false;
};

void Trial::Require(bool holds, const char* what, int axis, double value, double bound) const {
  if (holds) return;
  std::printf("seed %.0f, tick %d: %s (axis %d: %.9g against %.9g)\n0 passed, 1 failed\n", static_cast<double>(seed_),
              ticks_, what, axis, value, bound);
  std::fflush(stdout);
  std::_Exit(EXIT_FAILURE);
}

void Trial::Describe(uint16_t axis) {
  _MAC_PARAM mechanics;
  KOR_GetMacParam(&mechanics, axis, 0);
  mechanics.direction = dice_.OneIn(3);
  mechanics.pulsesPerRev = static_cast<uint32_t>(dice_.Pick({600, 3000, 8192}));
  mechanics.pitch = 3;
  // A table of steps, or a gently winding one.
  const bool steep = compensated_ && dice_.OneIn(2);
  // The motor takes a correction up no faster than its top speed: here a pulse a millisecond, so that a step of the
  // table takes several ticks, and a move often ends before its correction is out.
  if (steep) mechanics.pulsesPerRev = 600, mechanics.gearRatio = 1 / 12.0;
  mechanics.maxRpm =
      static_cast<uint16_t>(std::lround(Program::kTopSpeed / mechanics.pitch * 60 * mechanics.gearRatio));
  KOR_SetMacParam(&mechanics, axis, 0);

  const int32_t interval = steep ? 1 + dice_.Below(8) : 100 + dice_.Below(400);
  _COMP_PARAM table = {compensated_ ? interval : 0, static_cast<uint16_t>(dice_.Below(256)), 0, {}, {}};
  for (int point = 0; point < KOR_COMP_POINTS; ++point) {
    if (steep) {
      // Every 16 points, and at each reversal, the correction jumps from one end of its range to the other.
      table.positive[point] = point / 16 % 2 == 0 ? kMostCorrection : -kMostCorrection;
      table.negative[point] = -table.positive[point];
    } else {
      // Programs often leave it at either end.
      table.positive[point] = static_cast<int32_t>((kMostCorrection - 3) * std::sin(point / 7.0 + axis));
      table.negative[point] = table.positive[point] - 3;
    }
  }
  KOR_SetCompParam(&table, axis, 0);
  tables_[axis] = table;
}

// At rest, after a move of its own, a compensated axis has all of the correction of its table for either direction.
void Trial::CheckCorrection(int axis, const Point& ref, const Pulses& said) {
  const _COMP_PARAM& table = tables_[axis];
  const double scale = std::abs(factors_[axis]), sign = factors_[axis] > 0 ? 1 : -1;
  const double point = std::round(ref[axis] * scale) / table.interval + table.origin;
  if (point < 0 || point > KOR_COMP_POINTS - 1) return;  // the last one stays
  const auto low = static_cast<int>(std::min<double>(std::floor(point), KOR_COMP_POINTS - 2));
  const auto at = [&](const int32_t* values) {
    return std::round((values[low + 1] - values[low]) * (point - low) + values[low]);  // half away from 0
  };
  const double applied = (said[axis] - std::round(ref[axis] * factors_[axis])) * sign;
  Require(applied == at(table.positive) || applied == at(table.negative), "a correction was left unfinished", axis,
          applied, at(table.positive));
}

void Trial::Start() {
  const _CARD_ENTRY cards[] = {{CARD_PCI_6AXIS, 0, 0, 0}, {CARD_PCI_6AXIS, 0, 0, 0}};
  const auto period = static_cast<int32_t>(dice_.Pick({1, 2, 5, 5, 10}));
  for (uint16_t axis = 0; axis < 6; ++axis) Describe(axis);
  _MAC_PARAM wheel;
  KOR_GetMacParam(&wheel, 0, kWheel);
  wheel.pulsesPerRev = 1'000'000;
  KOR_SetMacParam(&wheel, 0, kWheel);
  VCARD_RemoveAll();
  for (const uint16_t identity : {0, 1}) VCARD_AddPci(VCARD_VENDOR, VCARD_DEVICE_6AXIS, identity);
  VCARD_Pause();
  KOR_SetSysMaxSpeed(Program::kTopSpeed);  // the feed limit of the groups that the init creates
  // On a loaded machine an init may give up before its first tick.
  for (int result = KOR_ERR_FAILED, tries = 0; result != KOR_OK; ++tries) {
    Require(tries < 10, "the init fails");
    auto init = std::async(std::launch::async, onCard_ ? KOR_InitSystem : KOR_InitSimulation, period, cards, 2);
    while (onCard_ && init.wait_for(std::chrono::microseconds(200)) != std::future_status::ready) VCARD_Step(0, 1);
    result = init.get();
  }
  if (!onCard_) StepSimulation(0);
  KOR_UpdateCompParam();
  if (onCard_ && dice_.OneIn(2)) KOR_SetMaxPulseStockNum(1 + dice_.Below(63));
  KOR_SetPtPSpeed(50, 0);
  KOR_SetMpgAccTime(1e-3, 0);
  period_ = KOR_GetMpgAccTime(0);
  KOR_CreateGroup(0, -1, -1, -1, -1, -1, kWheel);
  KOR_SetFeedSpeed(0.5, kWheel);
  KOR_SetMpgChannel(0, 0, kWheel);
  for (uint16_t axis = 0; axis < 6; ++axis) factors_[axis] = KOR_GetConvFactor(axis, 0);
}

int Trial::Run() {
  Start();
  current_ = this;
  KOR_SetCycleInterruptRoutine(OnTick);
  while (!done_) onCard_ ? VCARD_Step(0, 200) : StepSimulation(200);
  KOR_SetCycleInterruptRoutine(nullptr);
  KOR_CloseSystem();

  const std::deque<CustomPath>& paths = program_.CustomPaths();
  for (size_t path = 0; path < paths.size(); ++path) {
    const bool resetAway = path < resetAway_.size() && resetAway_[path];
    Require(paths[path].endCalls <= 1, "an end procedure ran twice");
    Require(paths[path].endCalls == 0 || !resetAway, "an end procedure ran after a reset");
    Require(paths[path].endCalls == 1 || resetAway, "an end procedure did not run");
  }
  Require(VCARD_GetRefusedCommands(0, 0) == 0, "a FIFO overflowed");
  return ticks_;
}

Pulses Trial::PulsePos() {
  Pulses p;
  KOR_GetPulsePos(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], 0);
  return p;
}

Point Trial::RefPos() {
  Point p;
  KOR_GetCurRefPos(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], 0);
  return p;
}

Pulses Trial::Motors() const {
  Pulses motors = onCard_ ? Pulses{} : PulsePos();
  for (int axis = 0; axis < 6; ++axis) motors[axis] += onCard_ ? VCARD_GetMotorPosition(0, axis) : origin_[axis];
  return motors;
}

void Trial::CheckStep() {
  // What was asked for, within the top speed, which also limits the feed of the paths. A blend curve may run a little
  // faster than either of its segments.
  const double asked = std::min(program_.MostSpeed() * mostFactor_, Program::kTopSpeed * program_.MostLeverage());
  const double speed = asked * (program_.HasBlended() ? 1.5 : 1);
  // The steepest change of speed that the ramps allow: a ramp of time T from or to v is at most 1.5 v / T steep (an S
  // ramp in its middle), and a blend turns the velocity by up to 2 v within 5/6 of T (its two halves are at least
  // T / 2 and T / 3), with an end at most 2.5 times as steep as its mean: 2 x 6/5 x 2.5 = 6. A curve of radius r adds
  // v^2 / r. A ramp is never shorter than one tick.
  constexpr double kSteepestRamp = 6;
  const double ramp = std::max(program_.ShortestRamp(), period_) / 1000;
  const double acceleration = kSteepestRamp * speed / ramp + speed * speed / program_.TightestRadius();
  const double tick = period_ / 1000;
  const Pulses motors = Motors();
  for (int axis = 0; axis < 6; ++axis) {
    const double scale = std::abs(factors_[axis]);
    const int32_t step = motors[axis] - last_[axis];
    // A step is the difference of two positions cut to whole pulses toward zero, each less than a pulse from the true
    // one and on the side of zero: it lies less than one pulse from the true step, or two where the axis passes zero.
    const double mostStep = speed * tick * scale + 2 + (compensated_ ? 2 * kMostCorrection : 0);
    Require(std::abs(step) <= mostStep, "a motor jumped", axis, step, mostStep);
    if (!stoppingDead_) CheckChange(axis, step, acceleration, scale);
    lastStep_[axis] = step;
  }
  last_ = motors;
  Require(KOR_GetErrorCode(0) == 0, "the group is in error", -1, KOR_GetErrorCode(0));
  Require(std::isfinite(KOR_GetCurFeedSpeed(0)), "the speed is no number");
}

void Trial::CheckChange(int axis, int32_t step, double acceleration, double scale) const {
  const double tick = period_ / 1000;
  // A command may start from rest at its initial speed. The change of a step is a second difference of positions cut
  // to whole pulses toward zero: less than 2 pulses from the true one, or 3 where the axis passes zero. The correction
  // of a compensated axis is at most kMostCorrection either way: it may move a step by twice that, and the change of a
  // step by twice as much again.
  const double start = program_.MostInitialSpeed() * tick * scale;
  const double mostChange = acceleration * tick * tick * scale + start + 3 + (compensated_ ? 4 * kMostCorrection : 0);
  Require(std::abs(step - lastStep_[axis]) <= mostChange, "a speed jumped", axis, step - lastStep_[axis], mostChange);
}

void Trial::StopDead() { stoppingDead_ = true; }

void Trial::Stop() {
  cutAt_.reset();
  program_.Forget();
  commandsLeft_ = 0;
  anchorDue_ = true;
  switch (dice_.Below(4)) {
    case 0:
      StopDead();
      return Require(KOR_AbortMotion(0, 0) == KOR_OK, "abort");
    case 1:
      return Require(KOR_AbortMotion(0, 1) == KOR_OK, "deferred abort");
    case 2: {
      const double ms = dice_.Between(1, 500);
      program_.AllowRamp(ms);
      return Require(KOR_AbortMotionEx(ms, 0) == KOR_OK, "abort with a ramp");
    }
    default:
      StopDead();
      origin_ = Motors();
      Require(KOR_ResetMotion() == KOR_OK, "reset");
      NoteResetAway();
      if (wheelTicksLeft_ == 0) program_.RestartAt({});
      override_ = ratio_ = 1;
  }
}

// A reset drops the running and the queued commands without their end calls.
void Trial::NoteResetAway() {
  const std::deque<CustomPath>& paths = program_.CustomPaths();
  resetAway_.resize(paths.size());
  for (size_t path = 0; path < paths.size(); ++path) resetAway_[path] = resetAway_[path] || paths[path].endCalls == 0;
}

// Only with nothing queued: a command from elsewhere would be another path, of unknown speed. A held one leads back.
void Trial::TakeHandwheel() {
  uint32_t queued = 0;
  KOR_GetCommandCount(&queued, 0);
  if (queued > 0) return;
  const double smoothing = dice_.Between(1, 200);
  program_.AllowRamp(smoothing);
  KOR_SetMpgAccTime(smoothing, 0);
  if (KOR_EnableMpg(0) != KOR_OK) return;
  KOR_Mpg(0, 1 + dice_.Below(KOR_AXIS_ALL));
  KOR_LineX(dice_.Between(-0.3, 0.3), kWheel);
  wheelTicksLeft_ = 1 + dice_.Below(400);
  program_.Forget();
  program_.AllowTopSpeed();
}

// The group comes to rest over the handwheel's smoothing where the wheel leaves it, however it turns.
void Trial::ReleaseHandwheel() {
  if (dice_.OneIn(3)) dice_.OneIn(2) ? KOR_AbortMpg(0) : KOR_Mpg(0, 0);
  if (KOR_DisableMpg(0) != KOR_OK) wheelTicksLeft_ = 10;  // again, once the abort is through
}

void Trial::Disturb() {
  switch (dice_.Below(gentle_ ? 3 : 8)) {
    case 0:
    case 1:
      KOR_HoldMotion(0, dice_.OneIn(4));
      break;
    case 2:
      (dice_.OneIn(2) ? KOR_EnableAccDecAfterIPO : KOR_DisableAccDecAfterIPO)(0);
      break;
    case 3:
    case 4:
      override_ = KOR_OverrideSpeedEx(dice_.Between(30, 160), !dice_.OneIn(4), 0) / 100;
      break;
    case 5:
      ratio_ = KOR_ChangeSpeedRate(dice_.Between(50, 120), 0) / 100;
      break;
    default:
      if (dice_.OneIn(3)) Stop();
  }
  mostFactor_ = std::max(mostFactor_, std::max(override_, 1.0) * std::max(ratio_, 1.0));
}

bool Trial::Stands() const {
  uint32_t queued = 0;
  KOR_GetCommandCount(&queued, 0);
  if (queued > 0) return false;
  for (int axis = 0; axis < 6; ++axis) {
    if (lastStep_[axis] != 0 || (onCard_ && VCARD_GetStock(0, axis) != 0)) return false;
  }
  return true;
}

void Trial::CheckRest() {
  const Pulses motors = Motors(), said = PulsePos();
  Point ref;
  KOR_GetCurRefPos(&ref[0], &ref[1], &ref[2], &ref[3], &ref[4], &ref[5], 0);
  for (int axis = 0; axis < 6; ++axis) {
    const double commanded = std::round(ref[axis] * factors_[axis]);
    Require(motors[axis] - origin_[axis] == said[axis], "a motor is not where the library says", axis,
            motors[axis] - origin_[axis], said[axis]);
    Require(std::abs(said[axis] - commanded) <= (compensated_ ? kMostCorrection + 1 : 0), "pulses were lost", axis,
            said[axis], commanded);
    if (compensated_ && cutAt_ && ref[axis] != (*cutAt_)[axis]) CheckCorrection(axis, ref, said);
    if (!program_.End()) continue;
    // The account's own rounding may put a point on the other side of a pulse only when it is as good as on it.
    const double due = (*program_.End())[axis] * factors_[axis];
    const bool borderline = std::abs(due - std::round(due)) < 1e-5 && std::abs(due - std::round(due)) > 1e-9;
    const double pulse = std::trunc(due + std::copysign(1e-7, due));
    Require(std::abs(commanded - pulse) <= (borderline ? 1 : 0), "the end point was missed", axis, commanded, due);
  }
}

void Trial::Tick() {
  if (done_) return;
  Require(++ticks_ < kMostTicks, "the program does not end", -1, KOR_GetMotionStatus(0));
  CheckStep();
  const int status = KOR_GetMotionStatus(0);
  if (status == KOR_STATUS_STOPPED) CheckRest();
  if (status == KOR_STATUS_STOPPED && Stands()) stoppingDead_ = false;
  if (status == KOR_STATUS_STOPPED && Stands() && !cutAt_) cutAt_ = RefPos();
  if (ticks_ < kLastDisturbedTick && dice_.OneIn(calm_)) return Disturb();
  if (wheelTicksLeft_ > 0) {
    if (--wheelTicksLeft_ == 0) ReleaseHandwheel();
    return;
  }
  if (!gentle_ && (status == KOR_STATUS_STOPPED || status == KOR_STATUS_HELD) && dice_.OneIn(30))
    return TakeHandwheel();
  if (status == KOR_STATUS_HELD && dice_.OneIn(10)) KOR_ContiMotion(0);
  if (status == KOR_STATUS_BLOCK_END && dice_.OneIn(10)) (dice_.OneIn(2) ? KOR_RunSingleBlock : KOR_ContiMotion)(0);

  // Commands come in bursts, so that the queue is sometimes deep and sometimes runs dry in the middle of a move.
  if (commandsLeft_ > 0) {
    for (bool more = dice_.OneIn(40); more && commandsLeft_ > 0; more = !dice_.OneIn(4), --commandsLeft_) {
      const int result = program_.QueueCommand();
      Require(result >= 0 || result == KOR_ERR_PENDING, "a command was refused", -1, result);
    }
  } else if (anchorDue_) {
    anchorDue_ = program_.QueueAnchor() < 0;
  } else if (status == KOR_STATUS_STOPPED) {
    if (Stands()) program_.Settle();
    done_ = roundsLeft_-- == 0;
    commandsLeft_ = 1 + dice_.Below(10);
    anchorDue_ = dice_.OneIn(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto argument = [&](int index, double otherwise) { return index < argc ? std::atof(argv[index]) : otherwise; };
  const double first = argument(1, 1), count = argument(2, 300), seconds = argument(3, 1e9);
  const auto start = std::chrono::steady_clock::now();
  double trials = 0, ticks = 0;
  while (trials < count && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    ticks += Trial(static_cast<uint64_t>(first + trials++)).Run();
  }
  std::printf("%.0f ticks\n%.0f passed, 0 failed\n", ticks, trials);
}
