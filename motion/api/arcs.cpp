// Exports: arcs, circles and helices, and their many forms for a fixed plane.
#include "motion/api/submit.h"

using namespace motion;

namespace {

constexpr double kFullTurn = 360;
constexpr uint32_t kXyz = KOR_AXIS_X | KOR_AXIS_Y | KOR_AXIS_Z;
constexpr uint32_t kUvw = KOR_AXIS_U | KOR_AXIS_V | KOR_AXIS_W;

// A plane by its two coordinates, in the order that makes the third its normal.
struct PlaneAxes {
  int first, second;

  uint32_t Mask() const { return SlotBit(first) | SlotBit(second); }
  Vector3 Normal() const { return Cross3(Point(1, 0), Point(0, 1)); }
  Vector3 Point(double a, double b) const {
    double point[kSpaceSlots] = {};
    point[first] = a;
    point[second] = b;
    return SpacePart(point);
  }
};

constexpr PlaneAxes kXy = {0, 1}, kYz = {1, 2}, kZx = {2, 0};

// The targets of u, v and w, in the forms that have them.
using Uvw = std::optional<Vector3>;

Coordinates Join(Vector3 xyz, Vector3 uvw) { return {xyz.x, xyz.y, xyz.z, uvw.x, uvw.y, uvw.z}; }
double ToRadians(double degrees) { return degrees * std::numbers::pi / (kFullTurn / 2); }
double CircleAngle(uint8_t direction) { return direction != 0 ? kFullTurn : -kFullTurn; }
bool IsFinite(Vector3 a) { return AreFinite(a.x, a.y, a.z); }

Vector3 Masked(Vector3 a, uint32_t mask) {
  return {HasSlot(mask, 0) ? a.x : 0, HasSlot(mask, 1) ? a.y : 0, HasSlot(mask, 2) ? a.z : 0};
}

Plane PlaneOf(uint32_t mask) {
  const auto has = [&](uint32_t axes) { return (mask & axes) == axes; };
  return has(kXyz)         ? Plane::kXYZ
         : has(kXy.Mask()) ? Plane::kXY
         : has(kYz.Mask()) ? Plane::kYZ
         : has(kZx.Mask()) ? Plane::kZX
                           : Plane::kNone;
}

int QueueArc(Vector3 point, Vector3 end, Vector3 uvw, double angle, uint16_t group, uint32_t mask) {
  return Queue(group, [&](Group g) -> int {
    _COMMAND_RECORD command = NewMove(g, CMD_ARC, mask);
    command.point = Masked(point, mask);
    command.plane = PlaneOf(mask);
    command.angle = ToRadians(angle);
    return IsFinite(command.point) && std::isfinite(command.angle) ? SubmitMove(g, command, Join(end, uvw))
                                                                   : KOR_ERR_ARGUMENT;
  });
}

struct CentreForm {
  _COMMAND_CODE code;
  Vector3 centre, uvw, normal;
  double angle;  // radians; in the offset form, +-1
  double pitch = 0;
  std::optional<double> offset = {};
};

int QueueCentreForm(const CentreForm& form, uint16_t group, uint32_t mask) {
  return Queue(group, [&](Group g) -> int {
    _COMMAND_RECORD command = NewMove(g, form.code, mask);
    command.flags |= CMDF_CENTRE_FORM | (form.offset ? +CMDF_OFFSET_FORM : 0);
    command.point = Masked(form.centre, mask);
    command.normal = form.normal;
    command.angle = form.angle;
    command.pitch = form.pitch;
    const double offset = form.offset.value_or(0);
    // An angle of 0 queues nothing, but only once every number has passed the checks that any other angle gets.
    if (!IsFinite(command.point) || !IsFinite(form.normal) || IsWithin(form.normal, kNegligible) ||
        !AreFinite(form.angle, form.pitch, offset) ||
        !SetTargets(g, command, Join(Abs3(form.normal) * offset, form.uvw))) {
      return KOR_ERR_ARGUMENT;
    }
    return form.angle == 0 ? KOR_OK : SubmitCommand(g, command);
  });
}

int PlaneArc(PlaneAxes plane, double a1, double b1, double a2, double b2, Uvw uvw, uint16_t group) {
  return QueueArc(plane.Point(a1, b1), plane.Point(a2, b2), uvw.value_or(Vector3{}), 0, group,
                  plane.Mask() | (uvw ? kUvw : 0));
}

int PlaneArcTheta(PlaneAxes plane, double a, double b, Uvw uvw, double angle, uint16_t group) {
  return QueueCentreForm({CMD_ARC, plane.Point(a, b), uvw.value_or(Vector3{}), plane.Normal(), ToRadians(angle)}, group,
                         plane.Mask() | (uvw ? kUvw : 0));
}

int PlaneHelix(PlaneAxes plane, double a, double b, double pitch, Uvw uvw, double angle, uint16_t group) {
  return QueueCentreForm(
      {CMD_HELICAL, plane.Point(a, b), uvw.value_or(Vector3{}), plane.Normal(), ToRadians(angle), pitch}, group,
      kXyz | (uvw ? kUvw : 0));
}

int PlaneHelixByOffset(PlaneAxes plane, double a, double b, double offset, double pitch, uint8_t direction,
                       uint16_t group) {
  const Vector3 centre = plane.Point(a, b), normal = plane.Normal();
  return KOR_HelOffset(centre.x, centre.y, centre.z, 0, 0, 0, normal.x, normal.y, normal.z, offset, pitch, direction,
                       group, kXyz);
}

}  // namespace

int MOVER_CALL KOR_Arc(double x1, double y1, double z1, double x2, double y2, double z2, double u, double v, double w,
                       double angle, uint16_t group, uint32_t mask) {
  return QueueArc({x1, y1, z1}, {x2, y2, z2}, {u, v, w}, angle, group, mask);
}
int MOVER_CALL KOR_Arc_V6(double x1, double y1, double z1, double x2, double y2, double z2, double u, double v,
                          double w, double, uint16_t group, uint32_t mask) {
  return QueueArc({x1, y1, z1}, {x2, y2, z2}, {u, v, w}, 0, group, mask);
}
int MOVER_CALL KOR_Circle_V6(double x1, double y1, double z1, double x2, double y2, double z2, double u, double v,
                             double w, double, uint16_t group, uint32_t mask) {
  return QueueArc({x1, y1, z1}, {x2, y2, z2}, {u, v, w}, kFullTurn, group, mask);
}
int MOVER_CALL KOR_ArcXYZ(double x1, double y1, double z1, double x2, double y2, double z2, uint16_t group) {
  return QueueArc({x1, y1, z1}, {x2, y2, z2}, {}, 0, group, kXyz);
}
int MOVER_CALL KOR_ArcXYZUVW(double x1, double y1, double z1, double x2, double y2, double z2, double u, double v,
                             double w, uint16_t group) {
  return QueueArc({x1, y1, z1}, {x2, y2, z2}, {u, v, w}, 0, group, kXyz | kUvw);
}

int MOVER_CALL KOR_ArcTheta(double cx, double cy, double cz, double u, double v, double w, double nx, double ny,
                            double nz, double angle, uint16_t group, uint32_t mask) {
  return QueueCentreForm({CMD_ARC, {cx, cy, cz}, {u, v, w}, {nx, ny, nz}, ToRadians(angle)}, group, mask);
}
int MOVER_CALL KOR_ArcTheta_V6(double cx, double cy, double cz, double nx, double ny, double nz, double angle, double u,
                               double v, double w, double, uint16_t group, uint32_t mask) {
  return KOR_ArcTheta(cx, cy, cz, u, v, w, nx, ny, nz, angle, group, mask);
}
int MOVER_CALL KOR_HelTheta(double cx, double cy, double cz, double u, double v, double w, double nx, double ny,
                            double nz, double angle, double pitch, uint16_t group, uint32_t mask) {
  return QueueCentreForm({CMD_HELICAL, {cx, cy, cz}, {u, v, w}, {nx, ny, nz}, ToRadians(angle), pitch}, group, mask);
}
int MOVER_CALL KOR_HelOffset(double cx, double cy, double cz, double u, double v, double w, double nx, double ny,
                             double nz, double offset, double pitch, uint8_t direction, uint16_t group, uint32_t mask) {
  return QueueCentreForm(
      {CMD_HELICAL, {cx, cy, cz}, {u, v, w}, {nx, ny, nz}, direction != 0 ? 1.0 : -1.0, pitch, offset}, group, mask);
}

int MOVER_CALL KOR_ArcXY(double x1, double y1, double x2, double y2, uint16_t group) {
  return PlaneArc(kXy, x1, y1, x2, y2, {}, group);
}
int MOVER_CALL KOR_ArcYZ(double y1, double z1, double y2, double z2, uint16_t group) {
  return PlaneArc(kYz, y1, z1, y2, z2, {}, group);
}
int MOVER_CALL KOR_ArcZX(double z1, double x1, double z2, double x2, uint16_t group) {
  return PlaneArc(kZx, z1, x1, z2, x2, {}, group);
}

int MOVER_CALL KOR_ArcXYUVW(double x1, double y1, double x2, double y2, double u, double v, double w, uint16_t group) {
  return PlaneArc(kXy, x1, y1, x2, y2, Vector3{u, v, w}, group);
}
int MOVER_CALL KOR_ArcYZUVW(double y1, double z1, double y2, double z2, double u, double v, double w, uint16_t group) {
  return PlaneArc(kYz, y1, z1, y2, z2, Vector3{u, v, w}, group);
}
int MOVER_CALL KOR_ArcZXUVW(double z1, double x1, double z2, double x2, double u, double v, double w, uint16_t group) {
  return PlaneArc(kZx, z1, x1, z2, x2, Vector3{u, v, w}, group);
}

int MOVER_CALL KOR_ArcThetaXY(double cx, double cy, double angle, uint16_t group) {
  return PlaneArcTheta(kXy, cx, cy, {}, angle, group);
}
int MOVER_CALL KOR_ArcThetaYZ(double cy, double cz, double angle, uint16_t group) {
  return PlaneArcTheta(kYz, cy, cz, {}, angle, group);
}
int MOVER_CALL KOR_ArcThetaZX(double cz, double cx, double angle, uint16_t group) {
  return PlaneArcTheta(kZx, cz, cx, {}, angle, group);
}

int MOVER_CALL KOR_ArcThetaXYUVW(double cx, double cy, double u, double v, double w, double angle, uint16_t group) {
  return PlaneArcTheta(kXy, cx, cy, Vector3{u, v, w}, angle, group);
}
int MOVER_CALL KOR_ArcThetaYZUVW(double cy, double cz, double u, double v, double w, double angle, uint16_t group) {
  return PlaneArcTheta(kYz, cy, cz, Vector3{u, v, w}, angle, group);
}
int MOVER_CALL KOR_ArcThetaZXUVW(double cz, double cx, double u, double v, double w, double angle, uint16_t group) {
  return PlaneArcTheta(kZx, cz, cx, Vector3{u, v, w}, angle, group);
}

int MOVER_CALL KOR_CircleXY(double cx, double cy, uint8_t direction, uint16_t group) {
  return PlaneArcTheta(kXy, cx, cy, {}, CircleAngle(direction), group);
}
int MOVER_CALL KOR_CircleYZ(double cy, double cz, uint8_t direction, uint16_t group) {
  return PlaneArcTheta(kYz, cy, cz, {}, CircleAngle(direction), group);
}
int MOVER_CALL KOR_CircleZX(double cz, double cx, uint8_t direction, uint16_t group) {
  return PlaneArcTheta(kZx, cz, cx, {}, CircleAngle(direction), group);
}

int MOVER_CALL KOR_CircleXYUVW(double cx, double cy, double u, double v, double w, uint8_t direction, uint16_t group) {
  return PlaneArcTheta(kXy, cx, cy, Vector3{u, v, w}, CircleAngle(direction), group);
}
int MOVER_CALL KOR_CircleYZUVW(double cy, double cz, double u, double v, double w, uint8_t direction, uint16_t group) {
  return PlaneArcTheta(kYz, cy, cz, Vector3{u, v, w}, CircleAngle(direction), group);
}
int MOVER_CALL KOR_CircleZXUVW(double cz, double cx, double u, double v, double w, uint8_t direction, uint16_t group) {
  return PlaneArcTheta(kZx, cz, cx, Vector3{u, v, w}, CircleAngle(direction), group);
}

int MOVER_CALL KOR_CircleXY_V6(double cx, double cy, double u, double v, double w, uint8_t direction, double,
                               uint16_t group) {
  return KOR_CircleXYUVW(cx, cy, u, v, w, direction, group);
}
int MOVER_CALL KOR_CircleYZ_V6(double cy, double cz, double u, double v, double w, uint8_t direction, double,
                               uint16_t group) {
  return KOR_CircleYZUVW(cy, cz, u, v, w, direction, group);
}
int MOVER_CALL KOR_CircleZX_V6(double cz, double cx, double u, double v, double w, uint8_t direction, double,
                               uint16_t group) {
  return KOR_CircleZXUVW(cz, cx, u, v, w, direction, group);
}

int MOVER_CALL KOR_HelicalXY_Z(double cx, double cy, double pitch, double angle, uint16_t group) {
  return PlaneHelix(kXy, cx, cy, pitch, {}, angle, group);
}
int MOVER_CALL KOR_HelicalYZ_X(double cy, double cz, double pitch, double angle, uint16_t group) {
  return PlaneHelix(kYz, cy, cz, pitch, {}, angle, group);
}
int MOVER_CALL KOR_HelicalZX_Y(double cz, double cx, double pitch, double angle, uint16_t group) {
  return PlaneHelix(kZx, cz, cx, pitch, {}, angle, group);
}

int MOVER_CALL KOR_HelicalXY_Z_UVW(double cx, double cy, double pitch, double u, double v, double w, double angle,
                                   uint16_t group) {
  return PlaneHelix(kXy, cx, cy, pitch, Vector3{u, v, w}, angle, group);
}
int MOVER_CALL KOR_HelicalYZ_X_UVW(double cy, double cz, double pitch, double u, double v, double w, double angle,
                                   uint16_t group) {
  return PlaneHelix(kYz, cy, cz, pitch, Vector3{u, v, w}, angle, group);
}
int MOVER_CALL KOR_HelicalZX_Y_UVW(double cz, double cx, double pitch, double u, double v, double w, double angle,
                                   uint16_t group) {
  return PlaneHelix(kZx, cz, cx, pitch, Vector3{u, v, w}, angle, group);
}

int MOVER_CALL KOR_HelicaXY_Z(double cx, double cy, double offset, double pitch, uint8_t direction, uint16_t group) {
  return PlaneHelixByOffset(kXy, cx, cy, offset, pitch, direction, group);
}
int MOVER_CALL KOR_HelicaYZ_X(double cy, double cz, double offset, double pitch, uint8_t direction, uint16_t group) {
  return PlaneHelixByOffset(kYz, cy, cz, offset, pitch, direction, group);
}
int MOVER_CALL KOR_HelicaZX_Y(double cz, double cx, double offset, double pitch, uint8_t direction, uint16_t group) {
  return PlaneHelixByOffset(kZx, cz, cx, offset, pitch, direction, group);
}
