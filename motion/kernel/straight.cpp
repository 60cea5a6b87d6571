#include "motion/kernel/straight.h"

#include "motion/kernel/path.h"

namespace motion {

bool LinePointAt(CMotionGroup&, const _SEGMENT_RECORD& segment, double distance, Coordinates& offsets) {
  for (int slot = 0; slot < kSlots; ++slot) offsets[slot] = distance * segment.direction[slot];
  return true;
}

double StraightLeverage(const _SEGMENT_RECORD& segment, int slot) { return std::abs(segment.direction[slot]); }

Coordinates Displacements(const _SEGMENT_RECORD& segment, Space space) {
  Coordinates way;
  for (int slot = 0; slot < kSlots; ++slot)
    way[slot] = segment.command.target[slot] - PartOf(segment.start, space)[slot];
  return way;
}

Geometry SetStraightPath(_SEGMENT_RECORD& segment, const Coordinates& way, double length) {
  segment.motion.length = length;
  for (int slot = 0; slot < kSlots; ++slot) segment.direction[slot] = way[slot] / length;
  return std::isfinite(length) && AllFinite(segment.direction.data(), kSlots) ? Geometry::kBuilt : Geometry::kInvalid;
}

double PtPSpeedFraction(const CMotionGroup& group, const _COMMAND_RECORD& command) {
  return std::min(group.overrideRate * (command.speed * kPercent) * group.speedRatio, 1.0);
}

Coordinates PlanAxisTargets(const CMotionGroup& group, _SEGMENT_RECORD& segment) {
  MakeTargetsAbsolute(segment.command, segment.start.axis);
  const Coordinates way = Displacements(segment, Space::kAxis);
  segment.leadingAxis = kNoLeadingAxis;
  double longest = -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    const double time = std::abs(way[slot]) / group.speedLimits[slot];
    if (std::abs(way[slot]) < kNegligible || time <= longest) continue;
    longest = time;
    segment.leadingAxis = slot;
  }
  return way;
}

}  // namespace motion
