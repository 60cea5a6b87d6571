// The three circular executors: the arc, through a point or about a centre; the helix, by its angle or by its rise;
// and the spiral, a helix whose radius grows.
#include "motion/kernel/circular.h"
#include "motion/kernel/executors.h"
#include "motion/kernel/path.h"

namespace motion {
namespace {

Geometry BuildArcGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  MakeArcAbsolute(segment);
  return BuildCircularGeometry(group, segment, 0, 0);
}

// In the offset form the targets hold the rise and the angle only the direction; they give the pitch its sign, and the
// number of turns.
void DeriveTurnsFromRise(_SEGMENT_RECORD& segment) {
  _COMMAND_RECORD& command = segment.command;
  const Vector3 way = Sub3(SpacePart(command.target.data()), SpacePart(segment.start.program));
  const double rise = Dot3(way, Abs3(Normalize3(command.normal)));
  command.pitch = rise >= 0 ? std::abs(command.pitch) : -std::abs(command.pitch);
  command.angle *= std::abs(rise / command.pitch) * kTurn;
}

Geometry BuildRisingGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment, double growth) {
  const _COMMAND_RECORD& command = segment.command;
  MakeArcAbsolute(segment);
  if (command.flags & CMDF_OFFSET_FORM) DeriveTurnsFromRise(segment);
  if ((command.flags & CMDF_CENTRE_FORM) && command.angle == 0) return Geometry::kEmpty;
  return BuildCircularGeometry(group, segment, command.pitch, growth);
}

Geometry BuildHelixGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  return BuildRisingGeometry(group, segment, 0);
}

Geometry BuildArcThetaGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  return BuildRisingGeometry(group, segment, segment.command.growth);
}

constexpr PathKind CircularPath(decltype(PathKind::build) build, KernelError failure) {
  return {.space = Space::kProgram,
          .straight = false,
          .failure = failure,
          .build = build,
          .feed = ScaledFeed,
          .pointAt = CircularPointAt,
          .leverage = EverySlot<CircularLeverage>};
}

}  // namespace

// A helix or a spiral that cannot be built, such as one of no radius or of pitch 0 in the offset form, is skipped.
const PathKind kArcPath = CircularPath(BuildArcGeometry, kGeometryFailed);
const PathKind kHelicalPath = CircularPath(BuildHelixGeometry, kNoKernelError);
const PathKind kArcThetaPath = CircularPath(BuildArcThetaGeometry, kNoKernelError);

}  // namespace motion
