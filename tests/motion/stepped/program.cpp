#include "tests/motion/stepped/program.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "mover.h"

namespace {

constexpr double kPi = std::numbers::pi;

double MOVER_CALL InitPath(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void* path) {
  return std::abs(static_cast<CustomPath*>(path)->length);
}

int MOVER_CALL StepPath(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*, double parameter,
                        double total, double* offsets, void* data) {
  const auto& path = *static_cast<CustomPath*>(data);
  offsets[0] = path.length * parameter / total;
  offsets[1] = path.bump * std::sin(kPi * parameter / total);
  return path.endCalls == 0 && parameter >= 0 && parameter <= total * (1 + 1e-12);
}

void MOVER_CALL EndPath(uint32_t, uint32_t, void* path) { ++static_cast<CustomPath*>(path)->endCalls; }
int MOVER_CALL Agree(uint32_t, uint32_t, void*) { return 1; }

Point operator+(Point a, const Point& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

}  // namespace

int Program::QueueCommand() {
  ChangeSettings();
  const int kind = dice_.Below(20);
  const int result = kind < 8                ? QueueStraight()
                     : kind < 13             ? QueueCircular()
                     : kind < 16             ? QueueCustom()
                     : kind < 17 && !gentle_ ? QueueShape()
                                             : QueueSwitch();
  if (result >= 0 && result != kShapeIndex) nextIndex_ = (result + 1) % kIndexes;
  if (result >= 0) lastWasMotion_ = kind < 17 && (kind < 16 || !gentle_);
  return result;
}

int Program::QueueReplacement() {
  if (!replacing_) KOR_EnableBlendInstant(0);
  replacing_ = true;
  const int result = dice_.OneIn(2) ? QueueStraight() : QueueCircular();
  if (result >= 0) nextIndex_ = (result + 1) % kIndexes, lastWasMotion_ = true;
  return result;
}

void Program::ChangeSettings() {
  if (feed_ == 1 || dice_.OneIn(3)) feed_ = KOR_SetFeedSpeed(dice_.Between(5, 60), 0);
  if (dice_.OneIn(4)) KOR_SetPtPSpeed(dice_.Between(10, 100), 0);
  for (auto [setTime, getTime, time] :
       {std::tuple{&KOR_SetAccTime, &KOR_GetAccTime, &accTime_}, {&KOR_SetDecTime, &KOR_GetDecTime, &decTime_}}) {
    if (!dice_.OneIn(3)) continue;
    setTime(gentle_ || !dice_.OneIn(4) ? dice_.Between(40, 400) : dice_.Pick({0, 1, 3, 7, 12}), 0);
    *time = getTime(0);  // in whole ticks
  }
  shortestAcc_ = std::min(shortestAcc_, accTime_);
  longestAcc_ = std::max(longestAcc_, accTime_);
  for (auto [setType, isS] : {std::pair{&KOR_SetAccType, &accS_}, {&KOR_SetDecType, &decS_}}) {
    if (!dice_.OneIn(4)) continue;
    *isS = dice_.OneIn(2);
    setType(*isS ? 'S' : 'T', 0);
  }
  if (gentle_) return;
  if (dice_.OneIn(6)) initialSpeed_ = KOR_SetInitSpeed(dice_.OneIn(2) ? 0 : dice_.Between(0, 30), 0);
  if (dice_.OneIn(10)) KOR_FixSpeed(dice_.Below(2), 0);
  if (dice_.OneIn(replacing_ ? 2 : 10))
    ((replacing_ = !replacing_) ? KOR_EnableBlendInstant : KOR_DisableBlendInstant)(0);
}

Point Program::PickBase(bool replaces) {
  if (replaces) Forget();
  const bool absolute = end_ && dice_.OneIn(2);
  (absolute ? KOR_SetAbsolute : KOR_SetIncrease)(0);
  return absolute ? *end_ : Point{};
}

// A ramp of time T to or from a speed v is at its steepest 1.5 v / T for an S ramp, in its middle, and v / T for a
// linear one. A ramp between two speeds, after an override, is gentler. A blend's new ramp is held within 2/3 and 3/2
// of the old deceleration, so that it is no shorter than the shorter of the two commands' own ramps. A ramp of no time
// is a step in one tick.
Reach Program::PathReach(const Point& leverage, double radius, uint32_t exact) const {
  Reach reach = {.leverage = leverage,
                 .feed = feed_,
                 .initial = initialSpeed_,
                 .mostFeed = kTopSpeed,
                 .ramp = std::max(std::min(accTime_, decTime_), period_),
                 .decTime = decTime_,
                 .steepness = accS_ || decS_ ? 1.5 : 1,
                 .acc = accTime_,
                 .dec = decTime_,
                 .radius = radius};
  for (int axis = 0; axis < 6; ++axis) {
    if ((exact >> axis & 1) && leverage[axis] > 0)
      reach.mostFeed = std::min(reach.mostFeed, topSpeeds_[axis] / leverage[axis]);
  }
  return reach;
}

// An axis runs at the percentage of its top speed, the override and the speed ratio included, or slower.
Reach Program::PointToPointReach(bool synchronised) const {
  Reach reach = PathReach(topSpeeds_, INFINITY, 0);
  reach.feed = KOR_GetPtPSpeed(0) / 100;
  reach.initial = 0;
  reach.mostFeed = 1;
  reach.decTime = LongestDeceleration(true, synchronised);
  reach.givesWay = false;  // a point-to-point move runs on, and a synchronised one has no path speed to stop from
  return reach;
}

// A queued line, arc or point-to-point move whose ramps add up to an odd number of ticks has the shorter of them made a
// tick longer, so that half of both is a whole number of ticks: a deceleration of no time, before a longer
// acceleration, becomes one tick, after which the command blends. A blend into a line, a synchronised move or a custom
// path gives it an acceleration of its own, and if that and its deceleration add up to an odd number of ticks, the
// deceleration is made a tick longer.
double Program::LongestDeceleration(bool evened, bool blendedInto) const {
  const auto ticks = [&](double ms) { return static_cast<int64_t>(std::ceil(ms / period_ - 1e-9)); };
  const int64_t acc = ticks(accTime_), dec = ticks(decTime_);
  return decTime_ + (evened && (acc + dec) % 2 != 0 && dec < acc ? period_ : 0) + (blendedInto ? period_ : 0);
}

int Program::Accept(int result, const Point& way, const Reach& reach) {
  if (result < 0) return result;
  if (end_) end_ = *end_ + way;
  Reach& booked = reaches_[static_cast<uint32_t>(result)] = reach;
  booked.serial = ++serial_;
  return result;
}

const Reach* Program::ReachOf(uint32_t index) const {
  const auto reach = reaches_.find(index);
  return reach != reaches_.end() ? &reach->second : nullptr;
}

void Program::LeadBack(uint32_t index) {
  if (const auto reach = reaches_.find(index); reach != reaches_.end()) {
    for (double& leverage : reach->second.leverage) leverage = std::max(leverage, 1.0);
    reach->second.mostFeed = kTopSpeed;  // each axis is still held to its own top speed
  }
}

// A command that has been taken may still wait for the axes to be in position: its reach stays.
void Program::Settle() { shortestAcc_ = longestAcc_ = accTime_; }

int Program::QueueAnchor() {
  Point target;
  for (double& value : target) value = std::round(dice_.Between(-20, 20) * 100) / 100;
  KOR_SetAbsolute(0);
  const int result = KOR_SyncPtP(target[0], target[1], target[2], target[3], target[4], target[5], 0, KOR_AXIS_ALL);
  if (result >= 0) {
    end_ = target;
    nextIndex_ = (result + 1) % kIndexes;
    lastWasMotion_ = true;
  }
  return Accept(result, {}, PointToPointReach(true));
}

// The library measures a line in x, y, z, or along the longest of u, v, w when x, y, z are within the tolerance.
int Program::QueueStraight() {
  const auto move = std::array{KOR_Line, KOR_Line, KOR_Line, KOR_SyncPtP, KOR_SyncPtP, KOR_PtP}[dice_.Below(6)];
  const uint32_t mask = dice_.OneIn(2) ? KOR_AXIS_ALL : dice_.Below(KOR_AXIS_ALL + 1);
  const double size = dice_.Pick({0, 0.002, 0.5, 5, 5, 25, 25});
  // u, v, w may go much further than x, y, z, whose part may be a hair's breadth on either side of the tolerance.
  const double reach = dice_.Pick({1, 1, 3, 20});
  const double hair = !gentle_ && dice_.OneIn(8) ? dice_.Between(0, 3 * kPositionTolerance) : 0;
  Point way{};
  for (int axis = 0; axis < 6; ++axis)
    way[axis] = mask >> axis & 1 ? dice_.Between(-size, size) * (axis < 3 ? 1 : reach) : 0;
  for (int axis = 0; axis < 3 && hair > 0; ++axis) way[axis] = std::clamp(way[axis], -hair, hair);

  double length = std::hypot(way[0], way[1], way[2]);
  const double longest = std::max({std::abs(way[3]), std::abs(way[4]), std::abs(way[5])});
  if (length < kPositionTolerance && longest > length) length = longest;
  Point leverage{};
  for (int axis = 0; axis < 6 && length > 0; ++axis) leverage[axis] = std::abs(way[axis]) / length;
  const bool replaces = replacing_ && move != KOR_PtP;
  const Point to = PickBase(replaces) + way;
  Reach straight =
      move == KOR_Line ? PathReach(leverage, INFINITY, KOR_AXIS_ALL) : PointToPointReach(move == KOR_SyncPtP);
  if (move == KOR_Line) straight.decTime = LongestDeceleration(true, true);
  straight.replaces = replaces && lastWasMotion_;
  return Accept(move(to[0], to[1], to[2], to[3], to[4], to[5], 0, mask), way, straight);
}

// A circle in a tilted plane, as an arc in either form or as a helix. A unit along the circle turns it by 1 / radius;
// x, y, z move by at most that unit, and by the rise on top; u, v, w by exactly their share of the angle. Only those
// tell how far the library slows the feed: x, y, z may never reach their most.
int Program::QueueCircular() {
  const double radius = dice_.Pick({0.3, 2, 2, 10}), tilt = dice_.OneIn(2) ? 0 : dice_.Between(0, kPi),
               turn = dice_.Between(0, 2 * kPi);
  const Point normal = {0, -std::sin(tilt), std::cos(tilt)};
  const auto inPlane = [&](double angle, double length) {
    return Point{length * std::cos(angle), length * std::sin(angle) * std::cos(tilt),
                 length * std::sin(angle) * std::sin(tilt)};
  };
  const Point centre = inPlane(turn, -radius);
  const int form = dice_.Below(3);
  const double angle = dice_.Sign() * dice_.Between(0.05, form == 0 ? 6 : 9);
  const double pitch = form == 2 ? dice_.Between(-1, 1) * 2 * kPi * radius * dice_.Pick({1, 1, 8}) : 0;
  Point way = centre + inPlane(turn + angle, radius);
  for (int axis = 0; axis < 3; ++axis) way[axis] += normal[axis] * pitch * std::abs(angle) / (2 * kPi);
  const double reach = dice_.Pick({1, 1, 4, 20});
  for (int axis = 3; axis < 6; ++axis) way[axis] = dice_.Between(-1, 1) * radius * angle * reach;
  Point leverage;
  for (int axis = 0; axis < 6; ++axis) {
    leverage[axis] = axis < 3 ? 1 + std::abs(normal[axis] * pitch) / (2 * kPi * radius)
                              : std::abs(way[axis]) / (radius * std::abs(angle));
  }

  const bool replaces = replacing_ && form != 2;
  const Point base = PickBase(replaces), to = base + way, c = base + centre,
              via = c + inPlane(turn + angle / 2, radius);
  const double degrees = angle * 180 / kPi;
  const int result = form == 0   ? KOR_ArcXYZUVW(via[0], via[1], via[2], to[0], to[1], to[2], to[3], to[4], to[5], 0)
                     : form == 1 ? KOR_ArcTheta(c[0], c[1], c[2], to[3], to[4], to[5], normal[0], normal[1], normal[2],
                                                degrees, 0, KOR_AXIS_ALL)
                                 : KOR_HelTheta(c[0], c[1], c[2], to[3], to[4], to[5], normal[0], normal[1], normal[2],
                                                degrees, pitch, 0, KOR_AXIS_ALL);
  Reach circular = PathReach(leverage, radius, KOR_AXIS_U | KOR_AXIS_V | KOR_AXIS_W);
  circular.curved = true;
  circular.blendsOnItsRamp = false;  // nor does the command that it blends into
  circular.replaces = replaces && lastWasMotion_;
  circular.decTime = LongestDeceleration(form != 2, false);
  return Accept(result, way, circular);
}

// x moves with the parameter, and y by at most as much, since the bump is no higher than the length over pi; that is
// also the tightest radius of the bump. The path runs within the top speeds of x and y, which no feed exceeds.
int Program::QueueCustom() {
  const double length = dice_.Sign() * dice_.Pick({0, 1, 6, 20});
  CustomPath& path = paths_.emplace_back(CustomPath{length, dice_.Between(-1, 1) * length / kPi});
  const bool blends = !dice_.OneIn(3);
  if (blends && replacing_) Forget();
  const int result = blends ? KOR_CustomMotionEx(InitPath, StepPath, EndPath, Agree, Agree, nullptr, &path, replacing_,
                                                 0, KOR_AXIS_ALL)
                            : KOR_CustomMotion(InitPath, StepPath, EndPath, &path, 0, KOR_AXIS_ALL);
  if (result < 0) paths_.pop_back();
  // One of no length does not move, and is as straight as a point.
  Reach custom = PathReach({1, 1}, length != 0 ? std::abs(length) / kPi : INFINITY, 0);
  custom.curved = length != 0;
  custom.replaces = blends && replacing_ && lastWasMotion_;
  custom.decTime = LongestDeceleration(false, blends);
  return Accept(result, {length}, custom);
}

// Their paths turn on the spot where a winding reverses or a corner has no radius. They move x, z and u, by no more
// than the feed.
int Program::QueueShape() {
  const double total = dice_.Between(1, 20), slope = dice_.Between(0.2, 1), width = dice_.Between(0.1, 4);
  const Point way = {dice_.OneIn(4) ? 0 : dice_.Between(-10, 10), 0, dice_.Between(-3, 3)};
  Reach shape = PathReach({1, 0, 1, 1}, 0, 0);
  shape.smooth = false;
  // Most of them return 1, not their index: they all get one of their own.
  KOR_SetCommandIndex(kShapeIndex, 1, 0);
  const int form = dice_.Below(4);
  Point to = way;
  if (form == 0) {
    to = to + PickBase(false);
  } else {
    Forget();
  }
  const int result = form == 0   ? KOR_PickPlace(width, slope, dice_.Pick({0, 1}), dice_.Pick({0, 2}), to[0], to[2], 0)
                     : form == 1 ? KOR_Coil(width, slope, total, 1, -1, KOR_COIL_END_ANYWHERE, 0)
                     : form == 2 ? KOR_Coil2(width, dice_.Between(0, 4), slope, dice_.Between(0.2, 1), total, -1, 1, 0)
                                 : KOR_Coil3(width, slope, dice_.Between(-1, 1), dice_.Between(-1, 1), total, 1, 1, 0);
  KOR_SetCommandIndex(static_cast<uint16_t>(nextIndex_), 0, 0);
  return Accept(result < 0 ? result : kShapeIndex, form == 0 ? way : Point{}, shape);
}

int Program::QueueSwitch() {
  switch (dice_.Below(8)) {
    case 0:
      return KOR_DelayMotion(1 + dice_.Below(60), 0);
    case 1:
      return (dice_.OneIn(2) ? KOR_EnableInPos : KOR_DisableInPos)(0, KOR_AXIS_ALL);
    case 2:
      return KOR_DisableBlend(0);
    default:
      return KOR_EnableBlend(0);
  }
}
