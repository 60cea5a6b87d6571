// Runs random programs, disturbs them at random ticks, and checks what must hold whatever happens: the program ends;
// no motor runs faster than its top speed; no speed changes faster than the ramps of the commands that move it allow,
// but in a dead stop; it ends on the commanded pulse; the motors are where the library says; each end procedure runs
// once.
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
#include <unordered_map>

#include "mover.h"
#include "tests/motion/stepped/clock.h"
#include "tests/motion/stepped/program.h"
#include "virtualcard.h"

namespace {

using Pulses = std::array<int32_t, 6>;

constexpr int kMostTicks = 2'000'000;
constexpr int kLastDisturbedTick = 50'000;    // or a long move might be stopped for ever
constexpr uint16_t kWheel = 1;                // the group and the card of the handwheel, which a motor turns
constexpr int kMostCorrection = 12;           // pulses
constexpr uint32_t kMostQueued = 12;          // indexes that one group step may pass over, and then some
constexpr double kWheelFeed = 0.5;            // the wheel's speed, which scales the feed of the group that follows it
constexpr uint32_t kWheelIndex = UINT32_MAX;  // of the handwheel motion, in the account of what moves
// How much steeper than the steeper of its two commands' ramps a blend may be: v / T times their steepness, where v
// is the faster of the two commands' speeds on an axis and T the shortest of their ramps. A blend's time and its halves
// are never shorter than T: the new acceleration is held within 2/3 and 3/2 of the old deceleration, or made equal to
// it. Measured with these programs over 8,800 seeds, straight blends (two lines, or two synchronised moves)
// reached 2.51 times that, and blends into or out of an arc or a custom path 4.80 times, the most at reversals into
// arcs of the smallest radius, whose acceleration distance turns them by some 2 radians. The allowances round those up.
constexpr double kStraightBlendSteepness = 3, kCurveBlendSteepness = 6;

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
  void NoteMoving();
  void CheckStep();
  void CheckChange(int axis, int32_t step, bool fromRest) const;
  bool Compensated(int axis) const { return compensated_ >> axis & 1; }
  // 0 outside a blend, 1 in a straight one, 2 in a curved one.
  int Blend() const {
    int kind = 0;
    for (const Blending& blend : blends_) {
      if (ticks_ >= blend.from) kind = std::max(kind, blend.curved ? 2 : 1);
    }
    return kind;
  }
  double Ticks(double ms) const { return std::ceil(ms / period_ - 1e-9); }
  void StopDead();
  void Disturb();
  void NoteFactors();
  void ChangeSpeeds();
  void Stop();
  void Settle();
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
  const uint32_t compensated_ = !gentle_ && dice_.OneIn(3) ? 1 + dice_.Below(KOR_AXIS_ALL) : 0;  // axes
  const int calm_ = static_cast<int>(dice_.Pick({30, 200, 2000, 1e9}));  // ticks between disturbances
  Program program_{dice_, gentle_};

  // A command that has moved the motors lately: its reach, and the last tick on which it was the current one, with what
  // the FIFO held then: the motors get the output of that tick so many ticks later.
  struct Moving {
    Reach reach;
    int firstTick, lastTick, lag;
  };
  // The ticks in which the motors run a blend: a command that became the current one while the group moved blends out
  // of the one before, for at most 5/4 of that one's deceleration.
  struct Blending {
    int from, to;
    bool curved;
  };

  Point factors_{};
  Point topSpeeds_{};
  double period_ = 0;
  int ticks_ = 0;
  int roundsLeft_ = 3;
  int commandsLeft_ = 0;
  bool anchorDue_ = false;
  int wheelTicksLeft_ = 0;
  int stormTicksLeft_ = 0;  // of overrides and speed ratios that change every tick
  double override_ = 1, ratio_ = 1, mostFactor_ = 1;
  bool smoothingAsked_ = false, mayBeSmoothed_ = false;  // acc/dec after interpolation
  double shortestAbortRamp_ = INFINITY;                  // ms, since the group last stood
  Reach wheel_{};
  bool wheelMoves_ = false;
  std::unordered_map<uint32_t, Moving> moving_;  // by command index
  uint32_t running_ = kWheelIndex;               // the index of the current command
  double lastFeed_ = 0;                          // of the group at the last tick
  std::vector<Blending> blends_;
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
  const bool steep = Compensated(axis) && dice_.OneIn(2);
  // The motor takes a correction up no faster than its top speed: here a pulse a millisecond, so that a step of the
  // table takes several ticks, and a move often ends before its correction is out.
  // Every field that a trial changes is set in each, or the one before would leave its gear to the next.
  mechanics.gearRatio = 1;
  if (steep) mechanics.pulsesPerRev = 600, mechanics.gearRatio = 1 / 12.0;
  // The custom paths and the shapes, which move x, y, z and u, are the caller's to keep within the top speeds: those
  // run as fast as the feed limit. Handwheel motion runs at up to half of it.
  const double topSpeed = axis < 4 ? Program::kTopSpeed : dice_.Pick({30, 45, 60});
  mechanics.maxRpm = static_cast<uint16_t>(std::lround(topSpeed / mechanics.pitch * 60 * mechanics.gearRatio));
  topSpeeds_[axis] = mechanics.maxRpm * mechanics.pitch / (60 * mechanics.gearRatio);
  KOR_SetMacParam(&mechanics, axis, 0);

  const int32_t interval = steep ? 1 + dice_.Below(8) : 100 + dice_.Below(400);
  _COMP_PARAM table = {Compensated(axis) ? interval : 0, static_cast<uint16_t>(dice_.Below(256)), 0, {}, {}};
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
  KOR_SetFeedSpeed(kWheelFeed, kWheel);
  KOR_SetMpgChannel(0, 0, kWheel);
  for (uint16_t axis = 0; axis < 6; ++axis) factors_[axis] = KOR_GetConvFactor(axis, 0);
  program_.Describe(topSpeeds_, period_);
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

// The command that the group runs now moves the motors once the FIFO has passed it on, for as long as smoothing
// spreads it, and, if it blends into the next, until that blend has run out: a blend lasts half of the old deceleration
// and the new acceleration, which is at most 3/2 of the old deceleration.
void Trial::NoteMoving() {
  // What a group step outputs reaches the motors once the FIFO has passed on what it holds before; the tick routine
  // runs before the group step, and sees its output at the next tick, or at the one after.
  int stock = 0;
  for (int axis = 0; axis < 6 && onCard_; ++axis) stock = std::max(stock, VCARD_GetStock(0, axis));
  const int lag = stock + 2;
  _COMMAND_INFO info;
  const Reach* reach = KOR_GetCurCommand(&info, 0) == KOR_OK ? program_.ReachOf(info.index) : nullptr;
  if (reach && info.index != running_) {
    // A command queued between the one that ran last and this one may have come and gone within one group step; before
    // the first that the account sees run, any from the trial's first index may have.
    const auto last = moving_.find(running_);
    double decTime = last != moving_.end() ? last->second.reach.decTime : 0;
    bool between = false, curved = reach->curved || (last != moving_.end() && last->second.reach.curved);
    for (uint32_t index = running_ == kWheelIndex ? 0 : (running_ + 1) % Program::kIndexes, gap = 0;
         index != info.index && gap < kMostQueued; index = (index + 1) % Program::kIndexes, ++gap) {
      if (const Reach* skipped = program_.ReachOf(index)) {
        moving_[index] = {*skipped, ticks_, ticks_, lag};
        decTime = std::max(decTime, skipped->decTime);
        between = true;
        curved |= skipped->curved;
      }
    }
    if ((last != moving_.end() && lastFeed_ > 0) || between)
      blends_.push_back({ticks_ + stock - 1, ticks_ + lag + static_cast<int>(Ticks(1.25 * decTime)), curved});
  }
  if (reach) {
    const auto known = moving_.find(info.index);
    moving_[info.index] = {*reach, known != moving_.end() ? known->second.firstTick : ticks_, ticks_, lag};
    running_ = info.index;
  }
  lastFeed_ = KOR_GetCurFeedSpeed(0);
  // Released, the wheel still moves the group until it has come to rest over the smoothing.
  wheelMoves_ = wheelTicksLeft_ > 0 || (wheelMoves_ && !Stands());
  if (wheelMoves_) moving_[kWheelIndex] = {wheel_, ticks_, ticks_, lag};
  std::erase_if(blends_, [&](const Blending& blend) { return blend.to < ticks_; });
  const double spread = mayBeSmoothed_ ? Ticks(program_.LongestAcceleration()) : 0;
  std::erase_if(moving_, [&](const auto& entry) {
    const Moving& moving = entry.second;
    return ticks_ > moving.lastTick + moving.lag + spread + Ticks(1.25 * moving.reach.decTime) + 2;
  });
}

void Trial::CheckStep() {
  NoteMoving();
  const double tick = period_ / 1000;
  const Pulses motors = Motors();
  const bool fromRest = lastStep_ == Pulses{};
  for (int axis = 0; axis < 6; ++axis) {
    const double scale = std::abs(factors_[axis]);
    const int32_t step = motors[axis] - last_[axis];
    // A step is the difference of two positions cut to whole pulses toward zero, each less than a pulse from the true
    // one and on the side of zero: it lies less than one pulse from the true step, or two where the axis passes zero.
    // A correction goes out only within the top speed, on top of the motion or in its place.
    const double mostStep = topSpeeds_[axis] * tick * scale + 2;
    Require(std::abs(step) <= mostStep, "a motor ran beyond its top speed", axis, step, mostStep);
    if (!stoppingDead_) CheckChange(axis, step, fromRest);
    lastStep_[axis] = step;
  }
  last_ = motors;
  Require(KOR_GetErrorCode(0) == 0, "the group is in error", -1, KOR_GetErrorCode(0));
  Require(std::isfinite(KOR_GetCurFeedSpeed(0)), "the speed is no number");
}

// In a tick T the speed of an axis changes by at most its steepest acceleration a, and its step, a second difference of
// positions, by at most a T^2. A command's ramp of time R to or from an axis speed v is at most s v / R steep, s being
// 1.5 for an S ramp and 1 for a linear one; it is never shorter than a ramped abort, and a ramp of no time is one
// tick long. A curve of radius r adds v^2 / r. Smoothing spreads a change of speed, up to 2 v where a path turns back
// at a corner, over the shortest acceleration. A blend is steeper than either ramp by what blends measure: see
// kStraightBlendSteepness. A command may start from rest at its initial speed. The step's change lies less than 2
// pulses from the true one, or 3 where the axis passes zero; a compensated axis adds twice its most correction to a
// step, and so four times to its change.
void Trial::CheckChange(int axis, int32_t step, bool fromRest) const {
  const double tick = period_ / 1000, scale = std::abs(factors_[axis]);
  double acceleration = 0, start = 0, fastest = 0, shortest = INFINITY, steepest = 1;
  for (const auto& [index, moving] : moving_) {
    const Reach& reach = moving.reach;
    if (!reach.smooth) return;  // the library turns such paths on the spot
    const double speed = reach.Speed(axis, mostFactor_, topSpeeds_[axis]);
    const double ramp = std::max(std::min(reach.ramp, shortestAbortRamp_), period_) / 1000;
    const double smoothed =
        mayBeSmoothed_ ? 2 * speed / (std::max(program_.ShortestAcceleration(), period_) / 1000) : 0;
    acceleration = std::max({acceleration, reach.steepness * speed / ramp + speed * speed / reach.radius, smoothed});
    fastest = std::max(fastest, speed);
    shortest = std::min(shortest, ramp);
    steepest = std::max(steepest, reach.steepness);
    // From rest, or as its first output reaches the motors: a command that follows a dead stop starts at once.
    const bool starts = ticks_ >= moving.firstTick - 1 && ticks_ <= moving.firstTick + moving.lag + 2;
    if (fromRest || starts) start = std::max(start, reach.InitialSpeed(axis, topSpeeds_[axis]));
  }
  if (const int blend = Blend(); blend > 0) {
    const double steepness = steepest * (blend == 2 ? kCurveBlendSteepness : kStraightBlendSteepness);
    acceleration = std::max(acceleration, steepness * fastest / shortest);
  }
  const double mostChange =
      acceleration * tick * tick * scale + start * tick * scale + 3 + (Compensated(axis) ? 4 * kMostCorrection : 0);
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
      shortestAbortRamp_ = std::min(shortestAbortRamp_, Ticks(ms) * period_);
      return Require(KOR_AbortMotionEx(ms, 0) == KOR_OK, "abort with a ramp");
    }
    default:
      StopDead();
      origin_ = Motors();
      Require(KOR_ResetMotion() == KOR_OK, "reset");
      NoteResetAway();
      if (wheelTicksLeft_ == 0) program_.RestartAt({});
      program_.RestartIndexes();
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
  KOR_SetMpgAccTime(smoothing, 0);
  _COMMAND_INFO held;
  const bool holds = KOR_GetMotionStatus(0) == KOR_STATUS_HELD && KOR_GetCurCommand(&held, 0) == KOR_OK;
  if (KOR_EnableMpg(0) != KOR_OK) return;
  if (holds) program_.LeadBack(held.index);
  KOR_Mpg(0, 1 + dice_.Below(KOR_AXIS_ALL));
  KOR_LineX(dice_.Between(-0.3, 0.3), kWheel);
  wheelTicksLeft_ = 1 + dice_.Below(400);
  program_.Forget();
  // Each axis follows the wheel along a line on which it moves by no more than the wheel, at the wheel's speed times
  // the feed. The wheel ramps as its group does; where it is left, the group stops over the smoothing.
  const double smoothed = Ticks(smoothing) * period_;
  wheel_ = {.feed = KOR_GetFeedSpeed(0),
            .mostFeed = Program::kTopSpeed,
            .ramp = std::max(std::min({KOR_GetAccTime(kWheel), KOR_GetDecTime(kWheel), smoothed}), period_),
            .decTime = smoothed,
            .steepness = 1.5};
  wheel_.leverage.fill(kWheelFeed);
}

// The group comes to rest over the handwheel's smoothing where the wheel leaves it, however it turns.
void Trial::ReleaseHandwheel() {
  if (dice_.OneIn(3)) dice_.OneIn(2) ? KOR_AbortMpg(0) : KOR_Mpg(0, 0);
  if (KOR_DisableMpg(0) != KOR_OK) wheelTicksLeft_ = 10;  // again, once the abort is through
}

void Trial::Disturb() {
  switch (dice_.Below(gentle_ ? 3 : 9)) {
    case 0:
    case 1:
      KOR_HoldMotion(0, dice_.OneIn(4));
      break;
    case 2: {
      // While an abort is pending the switch is refused, and the group keeps its mode.
      const bool asked = dice_.OneIn(2);
      if ((asked ? KOR_EnableAccDecAfterIPO : KOR_DisableAccDecAfterIPO)(0) == KOR_OK) smoothingAsked_ = asked;
      mayBeSmoothed_ |= smoothingAsked_;
      break;
    }
    case 3:
    case 4:
      override_ = KOR_OverrideSpeedEx(dice_.Between(30, 160), !dice_.OneIn(4), 0) / 100;
      break;
    case 5:
      ratio_ = KOR_ChangeSpeedRate(dice_.Between(50, 120), 0) / 100;
      break;
    case 6:
      stormTicksLeft_ = 20 + dice_.Below(300);
      break;
    default:
      if (dice_.OneIn(3)) Stop();
  }
  NoteFactors();
}

void Trial::NoteFactors() { mostFactor_ = std::max(mostFactor_, std::max(override_, 1.0) * std::max(ratio_, 1.0)); }

// Every tick, until the storm is over.
void Trial::ChangeSpeeds() {
  --stormTicksLeft_;
  if (dice_.OneIn(2)) {
    override_ = KOR_OverrideSpeedEx(dice_.Between(30, 160), 1, 0) / 100;
  } else {
    ratio_ = KOR_ChangeSpeedRate(dice_.Between(50, 120), 0) / 100;
  }
  NoteFactors();
}

// What the commands before allowed no longer counts.
void Trial::Settle() {
  program_.Settle();
  mostFactor_ = 1;
  NoteFactors();
  shortestAbortRamp_ = INFINITY;
  mayBeSmoothed_ = smoothingAsked_;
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
    Require(std::abs(said[axis] - commanded) <= (Compensated(axis) ? kMostCorrection + 1 : 0), "pulses were lost", axis,
            said[axis], commanded);
    if (Compensated(axis) && cutAt_ && ref[axis] != (*cutAt_)[axis]) CheckCorrection(axis, ref, said);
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
  if (stormTicksLeft_ > 0) ChangeSpeeds();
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
    if (Stands()) Settle();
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
