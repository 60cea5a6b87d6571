#include "tests/motion/stepped/program.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  return kind < 8                ? QueueStraight()
         : kind < 13             ? QueueCircular()
         : kind < 16             ? QueueCustom()
         : kind < 17 && !gentle_ ? QueueShape()
                                 : QueueSwitch();
}

void Program::ChangeSettings() {
  if (feed_ == 1 || dice_.OneIn(3)) feed_ = KOR_SetFeedSpeed(dice_.Between(5, 60), 0);
  if (dice_.OneIn(4)) KOR_SetPtPSpeed(dice_.Between(10, 100), 0);
  for (auto [setTime, time] : {std::pair{&KOR_SetAccTime, &accTime_}, {&KOR_SetDecTime, &decTime_}}) {
    if (!dice_.OneIn(3)) continue;
    *time = gentle_ || !dice_.OneIn(4) ? dice_.Between(40, 400) : dice_.Pick({0, 1, 3, 7, 12});
    setTime(*time, 0);
    AllowRamp(*time);
  }
  for (const auto setType : {KOR_SetAccType, KOR_SetDecType}) {
    if (dice_.OneIn(4)) setType(dice_.OneIn(2) ? 'S' : 'T', 0);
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

int Program::Accept(int result, const Point& way, double leverage) {
  if (result < 0) return result;
  if (end_) end_ = *end_ + way;
  mostSpeed_ = std::max(mostSpeed_, std::max(feed_, initialSpeed_) * leverage);
  mostLeverage_ = std::max(mostLeverage_, leverage);
  mostInitialSpeed_ = std::max(mostInitialSpeed_, initialSpeed_ * leverage);
  return result;
}

void Program::Settle() {
  mostSpeed_ = 0;
  mostLeverage_ = 1;
  mostInitialSpeed_ = 0;
  shortestRamp_ = std::min(accTime_, decTime_);
  tightestRadius_ = 1e9;
}

int Program::QueueAnchor() {
  Point target;
  for (double& value : target) value = std::round(dice_.Between(-20, 20) * 100) / 100;
  KOR_SetAbsolute(0);
  const int result = KOR_SyncPtP(target[0], target[1], target[2], target[3], target[4], target[5], 0, KOR_AXIS_ALL);
  if (result >= 0) end_ = target;
  AllowTopSpeed();
  return result;
}

int Program::QueueStraight() {
  const auto move = std::array{KOR_Line, KOR_Line, KOR_Line, KOR_SyncPtP, KOR_SyncPtP, KOR_PtP}[dice_.Below(6)];
  const uint32_t mask = dice_.OneIn(2) ? KOR_AXIS_ALL : dice_.Below(KOR_AXIS_ALL + 1);
  const double size = dice_.Pick({0, 0.002, 0.5, 5, 5, 25, 25});
  // A hair's breadth in x, y, z is none to the library, which then measures the feed along u, v or w.
  const double hair = !gentle_ && dice_.OneIn(8) ? dice_.Between(0, kPositionTolerance / 2) : 0;
  Point way{};
  for (int axis = 0; axis < 6; ++axis) way[axis] = mask >> axis & 1 ? dice_.Between(-size, size) : 0;
  for (int axis = 0; axis < 3 && hair > 0; ++axis) way[axis] = std::clamp(way[axis], -hair, hair);
  // The feed is measured in x, y, z, so the others must not have further to go.
  const double length = std::hypot(way[0], way[1], way[2]);
  for (int axis = 3; axis < 6 && length >= kPositionTolerance; ++axis)
    way[axis] = std::clamp(way[axis], -length, length);
  if (move != KOR_Line) mostSpeed_ = std::max(mostSpeed_, kTopSpeed * KOR_GetPtPSpeed(0) / 100);
  const Point to = PickBase(replacing_ && move != KOR_PtP) + way;
  return Accept(move(to[0], to[1], to[2], to[3], to[4], to[5], 0, mask), way, 1);
}

// A circle in a tilted plane, as an arc in either form or as a helix.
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
  const double pitch = form == 2 ? dice_.Between(-1, 1) * 2 * kPi * radius : 0;
  Point way = centre + inPlane(turn + angle, radius);
  for (int axis = 0; axis < 3; ++axis) way[axis] += normal[axis] * pitch * std::abs(angle) / (2 * kPi);
  for (int axis = 3; axis < 6; ++axis) way[axis] = dice_.Between(-1, 1) * radius * angle;
  tightestRadius_ = std::min(tightestRadius_, radius);

  const Point base = PickBase(replacing_ && form != 2), to = base + way, c = base + centre,
              via = c + inPlane(turn + angle / 2, radius);
  const double degrees = angle * 180 / kPi;
  const int result = form == 0   ? KOR_ArcXYZUVW(via[0], via[1], via[2], to[0], to[1], to[2], to[3], to[4], to[5], 0)
                     : form == 1 ? KOR_ArcTheta(c[0], c[1], c[2], to[3], to[4], to[5], normal[0], normal[1], normal[2],
                                                degrees, 0, KOR_AXIS_ALL)
                                 : KOR_HelTheta(c[0], c[1], c[2], to[3], to[4], to[5], normal[0], normal[1], normal[2],
                                                degrees, pitch, 0, KOR_AXIS_ALL);
  return Accept(result, way, form == 2 ? std::numbers::sqrt2 : 1);
}

int Program::QueueCustom() {
  const double length = dice_.Sign() * dice_.Pick({0, 1, 6, 20});
  CustomPath& path = paths_.emplace_back(CustomPath{length, dice_.Between(-1, 1) * length / kPi});
  if (length != 0) tightestRadius_ = std::min(tightestRadius_, std::abs(length) / kPi);
  const bool blends = !dice_.OneIn(3);
  if (blends && replacing_) Forget();
  const int result = blends ? KOR_CustomMotionEx(InitPath, StepPath, EndPath, Agree, Agree, nullptr, &path, replacing_,
                                                 0, KOR_AXIS_ALL)
                            : KOR_CustomMotion(InitPath, StepPath, EndPath, &path, 0, KOR_AXIS_ALL);
  if (result < 0) paths_.pop_back();
  return Accept(result, {length}, 1);
}

// Their paths turn on the spot where a winding reverses or a corner has no radius.
int Program::QueueShape() {
  tightestRadius_ = 0;
  const double total = dice_.Between(1, 20), slope = dice_.Between(0.2, 1), width = dice_.Between(0.1, 4);
  const Point way = {dice_.OneIn(4) ? 0 : dice_.Between(-10, 10), 0, dice_.Between(-3, 3)};
  switch (dice_.Below(4)) {
    case 0: {
      const Point to = PickBase(false) + way;
      return Accept(KOR_PickPlace(width, slope, dice_.Pick({0, 1}), dice_.Pick({0, 2}), to[0], to[2], 0), way, 1);
    }
    case 1:
      Forget();
      return Accept(KOR_Coil(width, slope, total, 1, -1, KOR_COIL_END_ANYWHERE, 0), {}, 1);
    case 2:
      Forget();
      return Accept(KOR_Coil2(width, dice_.Between(0, 4), slope, dice_.Between(0.2, 1), total, -1, 1, 0), {}, 1);
    default:
      Forget();
      return Accept(KOR_Coil3(width, slope, dice_.Between(-1, 1), dice_.Between(-1, 1), total, 1, 1, 0), {}, 1);
  }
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
      blended_ = true;
      return KOR_EnableBlend(0);
  }
}
