// Runs random programs, disturbs them at random ticks, and checks what must hold whatever happens: the program ends;
// no motor runs faster than its top speed; no speed changes faster than the ramps of the commands that move it allow,
// but in a dead stop; it ends on the commanded pulse; the motors are where the library says; each end procedure runs
// once.
//
//   random_programs [first seed [count [seconds]]]
//
// All of a trial happens in the cycle routine, so a seed always gives the same run. A failure names its seed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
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
// A blend changes an axis's speed along an S curve whatever the ramp types, 1.5 times as steep as a linear ramp.
constexpr double kBlendSteepness = 1.5;

// How steeply a straight blend changes the speed that each of its two commands gives an axis, for a unit of that speed,
// in 1/s. Such a blend is a quintic over the halves of the old deceleration and the new acceleration, `out` and `in`
// ms, at the ratio r of its time: the new command's way is v ahead(r) and the old one's v out behind(r) (the old
// deceleration's distance), with
//   ahead(r) = in (3r^5 - 8r^4 + 6r^3) - out (3r^5 - 7r^4 + 4r^3) ms, behind(r) = (r - 1)^3 g(r) / out,
//   g(r) = in (3r^2 + r) - out (3r^2 + 2r + 1).
// With equal halves each is an S ramp over their sum; with unequal ones both are squeezed into it.
struct QuinticPeaks {
  double leaving = 0, entering = 0;
};

QuinticPeaks Quintic(double out, double in) {
  constexpr int kSamples = 4096;  // of the cubic second derivatives, whose peaks lie between them by a hair
  const double time = (out + in) / 1000;
  QuinticPeaks peaks;
  for (int sample = 0; sample <= kSamples; ++sample) {
    const double r = static_cast<double>(sample) / kSamples, q = r - 1;
    const double ahead = in * ((60 * r - 96) * r + 36) * r - out * ((60 * r - 84) * r + 24) * r;
    const double g = in * (3 * r * r + r) - out * ((3 * r + 2) * r + 1), slope = in * (6 * r + 1) - out * (6 * r + 2);
    const double behind = (6 * q * g + 6 * q * q * slope + q * q * q * (6 * in - 6 * out)) / out;
    peaks.entering = std::max(peaks.entering, std::abs(ahead) / 1000 / (time * time));
    peaks.leaving = std::max(peaks.leaving, std::abs(behind) * out / 1000 / (time * time));
  }
  return peaks;
}

// The same for a blend into or out of a curve: a cubic over the two halves, which leaves the old path along its tangent
// at its speed and joins the new one at the end of its acceleration. Its acceleration changes evenly from its first
// tick to its last, so it peaks at one of them: along the old way, for a unit of speed (and so out / 1000 units to
// go), 6 out / 1000 times the larger of |1 - 2 (out + in) / (3 out)| and |(out + in) / (3 out) - 1| over the squared
// time, and along the new way 6 in / 1000 times the larger of |1 - (out + in) / (3 in)| and |2 (out + in) / (3 in) -
// 1|. A curved path adds its own curvature, which the account adds apart.
QuinticPeaks Cubic(double out, double in) {
  const double time = (out + in) / 1000, handle = (out + in) / 3;
  const double leaving = std::max(std::abs(1 - 2 * handle / out), std::abs(handle / out - 1));
  const double entering = std::max(std::abs(1 - handle / in), std::abs(2 * handle / in - 1));
  return {6 * out / 1000 * leaving / (time * time), 6 * in / 1000 * entering / (time * time)};
}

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
  double Ticks(double ms) const { return std::ceil(ms / period_ - 1e-9); }
  // A ramp that the library may run in `ms`, in s: no shorter than a tick, or a ramped abort may cut it short.
  double Ramp(double ms) const { return std::max(std::min(ms, shortestAbortRamp_), period_) / 1000; }
  // On that axis, from a path speed of `giveWay` down once the command gives way.
  double AxisSpeed(const Reach& reach, int axis, double giveWay = INFINITY) const {
    return std::min(reach.Speed(axis, mostFactor_, topSpeeds_[axis]), reach.leverage[axis] * giveWay);
  }
  struct Blending;
  double BlendAcceleration(const Blending& blend, int axis) const;
  void NoteGiveWay();
  void QueueReplacement();
  // The running command is a path, which runs at the speed that the account allows it, or close to that.
  bool AtFullSpeed() const {
    const auto running = moving_.find(running_);
    if (running == moving_.end() || !running->second.reach.givesWay) return false;
    const Reach& reach = running->second.reach;
    return lastFeed_ >= 0.9 * std::min(reach.feed * std::min(override_ * ratio_, mostFactor_), reach.mostFeed);
  }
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
  static uint32_t Queued();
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
  // the FIFO held then: the motors get the output of that tick so many ticks later. Its first output reached them so
  // many ticks after the first tick, whatever the FIFO holds since; the first tick is the last on which it started
  // from rest.
  struct Moving {
    Reach reach;
    int firstTick, lastTick, lag, firstLag;
    // The path speed from which it stops once a replacement made it give way, the tick from which the motors show
    // that stop, and the tick on which the replacement was queued.
    double giveWay = INFINITY;
    int giveWayFrom = INT_MAX, giveWayAsked = INT_MAX;
  };
  // The ticks in which the motors run a blend: a command that became the current one while the group moved, or as it
  // ran on from a hold, blends out of the one before, for at most 5/4 of that one's deceleration. Its chain runs from
  // that one, through any that came and went within one group step, to the new one.
  struct Blending {
    int from, to;
    std::vector<Reach> chain;
    double giveWay;  // of the first
    // Of each in the chain: how steeply it may leave its speed on an axis, and enter it, for a unit of that speed.
    std::vector<QuinticPeaks> steepness;
  };
  std::vector<QuinticPeaks> SteepnessOf(const std::vector<Reach>& chain) const;

  Point factors_{};
  Point topSpeeds_{};
  double period_ = 0;
  int ticks_ = 0;
  int roundsLeft_ = 3;
  int commandsLeft_ = 0;
  bool anchorDue_ = false;
  bool replacementDue_ = false;  // once in a round, of a command that runs at its full speed
  int wheelTicksLeft_ = 0;
  int stormTicksLeft_ = 0;  // of overrides and speed ratios that change every tick
  double override_ = 1, ratio_ = 1, mostFactor_ = 1;
  int speedChangedAt_ = INT_MIN;  // the last tick on which the override or the speed ratio was set
  bool smoothingAsked_ = false, mayBeSmoothed_ = false;  // acc/dec after interpolation
  double shortestAbortRamp_ = INFINITY;                  // ms, since the group last stood
  Reach wheel_{};
  bool wheelMoves_ = false;
  std::unordered_map<uint32_t, Moving> moving_;  // by command index
  uint32_t running_ = kWheelIndex;               // the index of the current command
  double lastFeed_ = 0;                          // of the group at the last tick
  bool slowing_ = false;                         // its feed fell in that tick
  bool held_ = false;                            // it stood held then, its command part-way along
  std::vector<Blending> blends_;
  std::vector<bool> resetAway_;  // for each custom path: a reset dropped it before its end, so it has no end call
  bool stoppingDead_ = false;    // until the group and its motors stand
  bool holdAsked_ = false;       // since the group last ran on: a stop under way keeps the full speed's steepness
  Pulses origin_{}, last_{}, lastStep_{};
  std::array<_COMP_PARAM, 6> tables_{};
  // Where the group stood after an abort or a reset last cut a correction short, which an axis then keeps until it
  // moves; none until it stands. The axes start without their corrections.
  std::optional<Point> cutAt_;
  std::atomic<bool> done_ = false;
};

// The trials of this run that have passed.
double gPassed = 0;

void Trial::Require(bool holds, const char* what, int axis, double value, double bound) const {
  if (holds) return;
  std::printf("seed %.0f, tick %d: %s (axis %d: %.9g against %.9g)\n%.0f passed, 1 failed\n",
              static_cast<double>(seed_), ticks_, what, axis, value, bound, gPassed);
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
  // The custom paths, which move x, y, z and u, are the caller's to keep within the top speeds: those run as fast as
  // the feed limit. Handwheel motion runs at up to half of it.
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
    std::vector<Reach> chain;
    if (last != moving_.end()) chain.push_back(last->second.reach);
    const double giveWay = last != moving_.end() ? last->second.giveWay : INFINITY;
    bool between = false;
    for (uint32_t index = running_ == kWheelIndex ? 0 : (running_ + 1) % Program::kIndexes, gap = 0;
         index != info.index && gap < kMostQueued; index = (index + 1) % Program::kIndexes, ++gap) {
      if (const Reach* skipped = program_.ReachOf(index)) {
        moving_[index] = {*skipped, ticks_, ticks_, lag, lag};
        decTime = std::max(decTime, skipped->decTime);
        between = true;
        chain.push_back(*skipped);
      }
    }
    chain.push_back(*reach);
    // A held command that runs on may reach its end and blend in its first group step, before it shows a feed.
    if ((last != moving_.end() && (lastFeed_ > 0 || held_)) || between) {
      std::vector<QuinticPeaks> steepness = SteepnessOf(chain);
      blends_.push_back({ticks_ + stock - 1, ticks_ + lag + static_cast<int>(Ticks(1.25 * decTime)), std::move(chain),
                         giveWay, std::move(steepness)});
    }
  }
  const double feed = KOR_GetCurFeedSpeed(0);
  if (reach) {
    const auto known = moving_.find(info.index);
    // An index comes round again after a reset, for another command.
    const bool same = known != moving_.end() && known->second.reach.serial == reach->serial;
    // A command that runs on from a standstill, after a hold or at the end of the line that led it back to where the
    // handwheel left it, starts from rest again.
    const bool restarts = same && lastFeed_ == 0 && feed > 0;
    Moving& moving = moving_[info.index];
    moving = same ? Moving{*reach,
                           restarts ? ticks_ : moving.firstTick,
                           ticks_,
                           lag,
                           restarts ? lag : moving.firstLag,
                           moving.giveWay,
                           moving.giveWayFrom,
                           moving.giveWayAsked}
                  : Moving{*reach, ticks_, ticks_, lag, lag};
    running_ = info.index;
  }
  slowing_ = feed < lastFeed_;
  lastFeed_ = feed;
  held_ = KOR_GetMotionStatus(0) == KOR_STATUS_HELD;
  // Released, the wheel still moves the group until it has come to rest over the smoothing.
  wheelMoves_ = wheelTicksLeft_ > 0 || (wheelMoves_ && !Stands());
  if (wheelMoves_) moving_[kWheelIndex] = {wheel_, ticks_, ticks_, lag, lag};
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
// tick long. A command that gives way stops from the speed that it had then. A curve of radius r adds v^2 / r.
// Smoothing spreads a change of speed, up to 2 v where a path turns back at a corner, over the shortest acceleration.
// A blend runs the old deceleration and the new acceleration at once: see BlendAcceleration. A command may start from
// rest at its initial speed. The step's change lies less than 2 pulses from the true one, or 3 where the axis passes
// zero; a compensated axis adds twice its most correction to a step, and so four times to its change.
void Trial::CheckChange(int axis, int32_t step, bool fromRest) const {
  const double tick = period_ / 1000, scale = std::abs(factors_[axis]);
  double acceleration = 0, start = 0;
  for (const auto& [index, moving] : moving_) {
    const Reach& reach = moving.reach;
    if (!reach.smooth) return;  // the library turns such paths on the spot
    const bool givesWay = ticks_ >= moving.giveWayFrom;
    const double speed = AxisSpeed(reach, axis, givesWay ? moving.giveWay : INFINITY);
    // A speed change that reaches the command before its stop has begun runs as a slowdown on the command's own ramps,
    // and the library gives way only once that is over.
    const bool stops = givesWay && speedChangedAt_ < moving.giveWayAsked;
    const double ramp = Ramp(stops ? reach.dec : reach.ramp);
    // Smoothing spreads what went out before the command gave way too.
    const double smoothed =
        mayBeSmoothed_ ? 2 * AxisSpeed(reach, axis) / (std::max(program_.ShortestAcceleration(), period_) / 1000) : 0;
    acceleration = std::max({acceleration, reach.steepness * speed / ramp + speed * speed / reach.radius, smoothed});
    // From rest, or as its first output reaches the motors: a command that follows a dead stop starts at once.
    const bool starts = ticks_ >= moving.firstTick - 1 && ticks_ <= moving.firstTick + moving.firstLag + 2;
    if (fromRest || starts) start = std::max(start, reach.InitialSpeed(axis, topSpeeds_[axis]));
  }
  for (const Blending& blend : blends_) {
    if (ticks_ >= blend.from) acceleration = std::max(acceleration, BlendAcceleration(blend, axis));
  }
  const double mostChange =
      acceleration * tick * tick * scale + start * tick * scale + 3 + (Compensated(axis) ? 4 * kMostCorrection : 0);
  Require(std::abs(step - lastStep_[axis]) <= mostChange, "a speed jumped", axis, step - lastStep_[axis], mostChange);
}

// Any command of the chain may blend into any later one, as those between may vanish without moving. A straight blend
// runs as its quintic does, a curved one as its cubic, over the ticks that the library may give the two ramps: a
// deceleration of `dec` ms as set or a tick more, and the acceleration of Reach::BlendAcceleration, evened by a tick
// either way. Where smoothing may be on, each ramp may also run in its own time.
std::vector<QuinticPeaks> Trial::SteepnessOf(const std::vector<Reach>& chain) const {
  std::vector<QuinticPeaks> steepness(chain.size());
  for (size_t from = 0; from < chain.size(); ++from) {
    for (size_t to = from + 1; to < chain.size(); ++to) {
      const Reach &before = chain[from], &after = chain[to];
      QuinticPeaks most;
      if (mayBeSmoothed_) {
        most = {kBlendSteepness / (std::max(before.dec, period_) / 1000),
                kBlendSteepness / (after.BlendAcceleration(before, period_) / 1000)};
      }
      const bool curved = before.curved || after.curved;
      for (const double longer : {0.0, period_}) {
        Reach leaving = before;
        leaving.dec = std::max(Ticks(before.dec), 1.0) * period_ + longer;
        const double acc = after.BlendAcceleration(leaving, period_);
        for (const double evened : {-period_, 0.0, period_, 2 * period_}) {
          if (acc + evened < period_) continue;
          const QuinticPeaks peaks = (curved ? Cubic : Quintic)(leaving.dec / 2, (acc + evened) / 2);
          most = {std::max(most.leaving, peaks.leaving), std::max(most.entering, peaks.entering)};
        }
      }
      steepness[from].leaving = std::max(steepness[from].leaving, most.leaving);
      steepness[to].entering = std::max(steepness[to].entering, most.entering);
    }
  }
  return steepness;
}

// The steepest that a blend changes an axis's speed: the sum of the deceleration of the command that it leaves and the
// acceleration of the one that it enters, each from its own speed on that axis, with the curves of both. A ramped abort
// may stop each in its own time.
double Trial::BlendAcceleration(const Blending& blend, int axis) const {
  double acceleration = 0;
  for (size_t at = 0; at < blend.chain.size(); ++at) {
    const Reach& reach = blend.chain[at];
    const double speed = AxisSpeed(reach, axis, at == 0 ? blend.giveWay : INFINITY);
    const double cut = shortestAbortRamp_ < INFINITY ? kBlendSteepness / Ramp(INFINITY) : 0;
    const QuinticPeaks& steepness = blend.steepness[at];
    acceleration +=
        (std::max(steepness.leaving, cut) + std::max(steepness.entering, cut)) * speed + speed * speed / reach.radius;
  }
  return acceleration;
}

// A replacement makes the running command stop from its present speed, which is at most what the motors show, or the
// feed of the last group step, and what the command's steepest ramp may add until the motors show the stop. A stop that
// a hold has begun keeps its own steepness, and so does a deceleration or a slowdown under way; a blend runs to its end
// first, and may speed up the command until then. A first acceleration from an initial speed may be a ramp down, which
// runs to its end where the way left is too short for a stop from that speed.
void Trial::NoteGiveWay() {
  const auto running = moving_.find(running_);
  if (running == moving_.end() || running->second.lastTick != ticks_ || !running->second.reach.givesWay || holdAsked_ ||
      slowing_) {
    return;
  }
  if (std::ranges::any_of(blends_, [&](const Blending& blend) { return blend.to >= ticks_; })) return;
  Moving& moving = running->second;
  const Reach& reach = moving.reach;
  const double tick = period_ / 1000;
  double speed = lastFeed_;
  for (int axis = 0; axis < 6; ++axis) {
    if (reach.leverage[axis] > 0)
      speed = std::max(speed, std::abs(lastStep_[axis]) / (tick * std::abs(factors_[axis])) / reach.leverage[axis]);
  }
  const double full = std::min(std::max(reach.feed * mostFactor_, reach.initial), reach.mostFeed);
  moving.giveWay = speed + reach.steepness * full / Ramp(reach.ramp) * tick * (moving.lag + 3);
  // The acceleration may be a tick longer, to even the ramps.
  const int rampDownEnds = reach.initial > 0 ? moving.firstTick + static_cast<int>(Ticks(reach.acc)) + 1 : 0;
  moving.giveWayFrom = std::max(ticks_, rampDownEnds) + moving.lag + 3;
  moving.giveWayAsked = ticks_;
}

// While the running command keeps its full speed, now and then. A replacement takes the place of the last motion
// command before it, which is the running one only while nothing waits. At full speed the command is far enough from
// its end to stop in its deceleration time.
void Trial::QueueReplacement() {
  if (Queued() > 0) return;
  replacementDue_ = false;
  const int result = program_.QueueReplacement();
  Require(result >= 0 || result == KOR_ERR_PENDING, "a replacement was refused", -1, result);
  if (const Reach* queued = result >= 0 ? program_.ReachOf(result) : nullptr; queued && queued->replaces) NoteGiveWay();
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
      holdAsked_ = true;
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
      speedChangedAt_ = ticks_;
      break;
    case 5:
      ratio_ = KOR_ChangeSpeedRate(dice_.Between(50, 120), 0) / 100;
      speedChangedAt_ = ticks_;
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
  speedChangedAt_ = ticks_;
  NoteFactors();
}

// What the commands before allowed no longer counts.
void Trial::Settle() {
  program_.Settle();
  mostFactor_ = 1;
  NoteFactors();
  shortestAbortRamp_ = INFINITY;
  mayBeSmoothed_ = smoothingAsked_;
  holdAsked_ = false;
}

uint32_t Trial::Queued() {
  uint32_t queued = 0;
  KOR_GetCommandCount(&queued, 0);
  return queued;
}

bool Trial::Stands() const {
  if (Queued() > 0) return false;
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
  if (status == KOR_STATUS_HELD && dice_.OneIn(10)) KOR_ContiMotion(0), holdAsked_ = false;
  if (status == KOR_STATUS_BLOCK_END && dice_.OneIn(10)) (dice_.OneIn(2) ? KOR_RunSingleBlock : KOR_ContiMotion)(0);
  if (replacementDue_ && status == KOR_STATUS_MOVING && AtFullSpeed() && dice_.OneIn(20)) return QueueReplacement();

  // Commands come in bursts, so that the queue is sometimes deep and sometimes runs dry in the middle of a move. While
  // a replacement is due they come one by one into an empty queue, so that the running command is the one replaced.
  if (commandsLeft_ > 0) {
    for (bool more = dice_.OneIn(40); more && commandsLeft_ > 0 && !(replacementDue_ && Queued() > 0);
         more = !dice_.OneIn(4), --commandsLeft_) {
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
    replacementDue_ = !gentle_ && dice_.OneIn(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto argument = [&](int index, double otherwise) { return index < argc ? std::atof(argv[index]) : otherwise; };
  const double first = argument(1, 1), count = argument(2, 300), seconds = argument(3, 1e9);
  const auto start = std::chrono::steady_clock::now();
  double ticks = 0;
  while (gPassed < count && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    ticks += Trial(static_cast<uint64_t>(first + gPassed)).Run();
    ++gPassed;
  }
  std::printf("%.0f ticks\n%.0f passed, 0 failed\n", ticks, gPassed);
}
