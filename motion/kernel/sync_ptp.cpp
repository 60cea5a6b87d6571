// The synchronised point-to-point executor: a straight path in axis coordinates, measured along the axis that takes
// longest and run at that axis's speed.
#include "motion/kernel/executors.h"
#include "motion/kernel/straight.h"

namespace motion {
namespace {

Geometry BuildSyncPtPGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  const Coordinates way = PlanAxisTargets(group, segment);
  if (segment.leadingAxis == kNoLeadingAxis) return Geometry::kEmpty;
  return SetStraightPath(segment, way, std::abs(way[segment.leadingAxis]));
}

double SyncPtPFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment) {
  return PtPSpeedFraction(group, segment.command) * group.speedLimits[segment.leadingAxis];
}

bool SyncPtPPointAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, Coordinates& offsets) {
  const SyncPtPProcedures& supervision = segment.command.supervision;
  const uint32_t index = segment.command.index;
  if (supervision.check && !supervision.check(group.Index(), kSlots, index, segment.start.axis, group.position.axis,
                                              distance, segment.motion.length, supervision.userData)) {
    if (supervision.failed) supervision.failed(group.Index(), index, supervision.userData);
    return false;
  }
  return LinePointAt(group, segment, distance, offsets);
}

}  // namespace

const PathKind kSyncPtPPath = {.space = Space::kAxis,
                               .straight = true,
                               .failure = kSyncPtPFailed,
                               .build = BuildSyncPtPGeometry,
                               .feed = SyncPtPFeed,
                               .pointAt = SyncPtPPointAt,
                               .leverage = EverySlot<StraightLeverage>};

}  // namespace motion
