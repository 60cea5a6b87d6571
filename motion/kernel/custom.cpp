// The custom executor: a path that the caller's procedures define as a function of one parameter, which the profile
// treats as the distance.
#include "motion/kernel/executors.h"
#include "motion/kernel/shapes.h"

namespace motion {
namespace {

constexpr double kShortestCustomPath = 1e-7;

Geometry BuildCustomGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  const _COMMAND_RECORD& command = segment.command;
  const double total = command.custom.init(group.Index(), kSlots, command.index, command.flags & CMDF_ABSOLUTE,
                                           &segment.start, command.userData);
  segment.motion.length = segment.customTotal = total;
  return !std::isfinite(total)          ? Geometry::kInvalid
         : total <= kShortestCustomPath ? Geometry::kEmpty
                                        : Geometry::kBuilt;
}

// The speed ratio does not apply.
double CustomFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment) {
  return std::min(group.overrideRate * segment.command.speed, group.feedLimit);
}

bool CustomPointAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double parameter, Coordinates& offsets) {
  const _COMMAND_RECORD& command = segment.command;
  _POSITION_RECORD position = group.position;  // a copy: what the procedure does with it must not move the group
  offsets = {};
  return command.custom.step(group.Index(), kSlots, command.index, &segment.start, &position, parameter,
                             segment.customTotal, offsets.data(), command.userData) &&
         AllFinite(offsets.data(), kSlots);
}

// The library's own shapes say how far each slot moves; the caller's paths are the caller's to keep within the speeds.
std::optional<Coordinates> CustomLeverage(const _SEGMENT_RECORD& segment) {
  const _COMMAND_RECORD& command = segment.command;
  if (!(command.flags & CMDF_LIBRARY_DATA)) return {};
  return static_cast<const ShapeBlock*>(command.userData)->leverage;
}

}  // namespace

const PathKind kCustomPath = {.space = Space::kProgram,
                              .straight = false,
                              .failure = kCustomMotionFailed,
                              .build = BuildCustomGeometry,
                              .feed = CustomFeed,
                              .pointAt = CustomPointAt,
                              .leverage = CustomLeverage};

}  // namespace motion
