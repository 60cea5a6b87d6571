// The line executor: a straight path in program coordinates.
#include "motion/kernel/executors.h"
#include "motion/kernel/path.h"
#include "motion/kernel/straight.h"
#include "motion/kernel/transforms.h"

namespace motion {
namespace {

// The length is measured in x, y, z; when those stay within the tolerance, along the longest of u, v, w, if that is
// longer. A hair's breadth in x, y, z would otherwise set the feed along it and drive u, v, w far beyond theirs.
Geometry BuildLineGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  MakeTargetsAbsolute(segment.command, segment.start.program);
  if (!ApplyUserTransforms(group, segment)) return Geometry::kInvalid;
  MakeTargetsAbsolute(segment.command, segment.start.program);  // the procedures cannot move a slot outside the mask

  const Coordinates way = Displacements(segment, Space::kProgram);
  double length = Length3(SpacePart(way.data()));
  if (std::isinf(length)) length = std::hypot(way[0], way[1], way[2]);
  segment.leadingAxis = kNoLeadingAxis;
  const auto longest =
      std::ranges::max_element(way.begin() + kSpaceSlots, way.end(), {}, [](double d) { return std::abs(d); });
  if (length < kPositionTolerance && std::abs(*longest) > length) {
    segment.leadingAxis = static_cast<int>(longest - way.begin());
    length = std::abs(*longest);
  }
  return length < kNegligible ? Geometry::kEmpty : SetStraightPath(segment, way, length);
}

double LineFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment) {
  const bool dry = group.hw.dryRun != DryRun::kOff && group.dryRunFlag && group.dryRunFeed > 0;
  return dry ? std::min(group.speedRatio * (group.overrideRate * group.dryRunFeed), group.feedLimit)
             : ScaledFeed(group, segment);
}

}  // namespace

const PathKind kLinePath = {.space = Space::kProgram,
                            .straight = true,
                            .failure = kGeometryFailed,
                            .build = BuildLineGeometry,
                            .feed = LineFeed,
                            .pointAt = LinePointAt,
                            .leverage = EverySlot<StraightLeverage>};

}  // namespace motion
