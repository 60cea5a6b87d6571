#include "motion/kernel/circular.h"

#include "motion/kernel/path.h"
#include "motion/kernel/transforms.h"

namespace motion {
namespace {

// A radius that grows by less than this in a turn is constant.
constexpr double kLeastGrowth = 1e-7;

// `versine` is 1 - cos(angle).
Vector3 SpaceOffset(const ArcGeometry& arc, double angle, double sine, double versine) {
  const double turns = angle / kTurn;
  const double grown = arc.growth * turns;
  const double radius = arc.radius + grown;
  return arc.toCentre * (versine * radius - grown) + arc.tangent * (sine * radius) + arc.normal * (arc.pitch * turns);
}

double LengthAt(const ArcGeometry& arc, double angle) {
  return angle * (arc.radius + angle * arc.growth / (2 * kTurn));
}

// The inverse of LengthAt, in a form that does not cancel when the growth is small.
double AngleAt(const ArcGeometry& arc, double distance) {
  if (arc.growth == 0) return distance / arc.radius;
  const double radius = std::sqrt(std::max(arc.radius * arc.radius + 2 * distance * arc.growth / kTurn, 0.0));
  return 2 * distance / (arc.radius + radius);
}

// The centre is moved along the normal into the plane of the start point.
std::optional<Circle> CircleOf(const _COMMAND_RECORD& command, Vector3 start) {
  if (!(command.flags & CMDF_CENTRE_FORM))
    return CircleFromThreePoints(start, command.point, SpacePart(command.target.data()));
  const Vector3 normal = Normalize3(command.normal) * (command.angle < 0 ? -1 : 1);
  return Circle{command.point + normal * Dot3(Sub3(start, command.point), normal), normal};
}

// The x, y, z of the end are the circle's to say; the caller's procedures may change only u, v and w.
bool ApplyUserTransformsToArc(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  double* const target = segment.command.target.data();
  const Vector3 start = SpacePart(segment.start.program), end = SpacePart(target);
  if (!ApplyUserTransforms(group, segment)) return false;
  SetSpacePart(target, end + Sub3(SpacePart(segment.start.program), start));
  return true;
}

// The most of |a sin t + b cos t + c| for t from 0 to `angle`: at the ends, or where the sinusoid turns.
double MostOfSinusoid(double a, double b, double c, double angle) {
  const double amplitude = std::hypot(a, b);
  if (angle >= kTurn) return amplitude + std::abs(c);
  const auto at = [&](double t) { return std::abs(a * std::sin(t) + b * std::cos(t) + c); };
  double most = std::max(at(0), at(angle));
  for (double t = std::atan2(a, b); t <= angle; t += kTurn / 2) {
    if (t >= 0) most = std::max(most, at(t));
  }
  return most;
}

}  // namespace

std::optional<Circle> CircleFromThreePoints(Vector3 first, Vector3 second, Vector3 third) {
  const Vector3 a = Sub3(second, first), b = Sub3(third, first);
  const Vector3 normal = Cross3(a, b);
  if (IsWithin(normal, kNegligible)) return {};
  // Cross products keep their precision on a flat arc, where the dot products of a and b would cancel.
  const Vector3 toCentre = Cross3(Sub3(b * Dot3(a, a), a * Dot3(b, b)), normal) * (0.5 / Dot3(normal, normal));
  return Circle{first + toCentre, normal};
}

void MakeArcAbsolute(_SEGMENT_RECORD& segment) {
  _COMMAND_RECORD& command = segment.command;
  _COMMAND_RECORD point = command;
  SetSpacePart(point.target.data(), command.point);
  MakeTargetsAbsolute(point, segment.start.program);
  MakeTargetsAbsolute(command, segment.start.program);
  command.point = SpacePart(point.target.data());
}

Geometry BuildCircularGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment, double pitch, double growth) {
  _COMMAND_RECORD& command = segment.command;
  const Vector3 start = SpacePart(segment.start.program);
  const std::optional<Circle> circle = CircleOf(command, start);
  if (!circle) return Geometry::kInvalid;

  ArcGeometry& arc = segment.arc;
  arc.radius = Length3(Sub3(circle->centre, start));
  arc.toCentre = Normalize3(Sub3(circle->centre, start));
  arc.normal = Normalize3(circle->normal);
  arc.tangent = Normalize3(Cross3(arc.toCentre, arc.normal));
  arc.pitch = command.angle < 0 ? -pitch : pitch;
  arc.growth = std::abs(growth) > kLeastGrowth ? growth : 0;

  // Without an angle the arc ends at the target: the chord's angle to the tangent is half the arc's.
  const bool toTarget = command.angle == 0;
  const Vector3 chord = Sub3(SpacePart(command.target.data()), start);
  if (toTarget) command.angle = 2 * std::atan2(std::abs(Dot3(chord, arc.toCentre)), Dot3(chord, arc.tangent));
  arc.angle = std::abs(command.angle);
  if (!toTarget || arc.pitch != 0 || arc.growth != 0) {
    const double halfSine = SnapSin(arc.angle / 2);
    const double cosine = SnapCos(arc.angle);
    const double versine = cosine > 0 ? 2 * halfSine * halfSine : 1 - cosine;
    SetSpacePart(command.target.data(), start + SpaceOffset(arc, arc.angle, SnapSin(arc.angle), versine));
  }

  const double length = segment.motion.length = LengthAt(arc, arc.angle);
  const bool sound = arc.radius >= kNegligible && arc.radius + arc.growth * arc.angle / kTurn >= 0 && length > 0 &&
                     AreFinite(length, Length3(arc.tangent));
  if (!sound || !ApplyUserTransformsToArc(group, segment)) return Geometry::kInvalid;
  for (int slot = kSpaceSlots; slot < kSlots; ++slot) {
    if (!HasSlot(command.flags, slot)) command.target[slot] = segment.start.program[slot];
    segment.direction[slot] = (command.target[slot] - segment.start.program[slot]) / arc.angle;
  }
  return AllFinite(segment.direction.data(), kSlots) ? Geometry::kBuilt : Geometry::kInvalid;
}

// A unit along the circle turns it by 1 / radius. On it, the point moves by the radius on the circle, by the rise
// along the normal, and by the growth towards the centre; u, v and w by their rates. A growing radius is taken at its
// smallest, which bounds the share from above.
double CircularLeverage(const _SEGMENT_RECORD& segment, int slot) {
  const ArcGeometry& arc = segment.arc;
  const double radius = std::max(std::min(arc.radius, arc.radius + arc.growth * arc.angle / kTurn), kNegligible);
  if (slot >= kSpaceSlots) return std::abs(segment.direction[slot]) / radius;
  const auto part = [slot](Vector3 v) { return slot == 0 ? v.x : slot == 1 ? v.y : v.z; };
  const double rise = part(arc.normal) * arc.pitch / (kTurn * radius);
  if (arc.growth == 0) return MostOfSinusoid(part(arc.toCentre), part(arc.tangent), rise, arc.angle);
  const double spread = std::hypot(1.0, arc.growth / (kTurn * radius));
  return spread * std::hypot(part(arc.toCentre), part(arc.tangent)) + std::abs(rise);
}

bool CircularPointAt(CMotionGroup&, const _SEGMENT_RECORD& segment, double distance, Coordinates& offsets) {
  const double angle = AngleAt(segment.arc, distance);
  // By half angles, since 1 - cos loses its digits on a flat arc.
  const double halfSine = std::sin(angle / 2), halfCosine = std::cos(angle / 2);
  SetSpacePart(offsets.data(), SpaceOffset(segment.arc, angle, 2 * halfSine * halfCosine, 2 * halfSine * halfSine));
  for (int slot = kSpaceSlots; slot < kSlots; ++slot) offsets[slot] = segment.direction[slot] * angle;
  return true;
}

}  // namespace motion
