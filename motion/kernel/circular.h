// What the arc, the helix and the spiral share: a circle in space through the start point, on which u, v and w move in
// proportion to the angle. An arc is a helix without pitch, and a helix a spiral without growth.
#pragma once

#include <optional>

#include "motion/kernel/group.h"

namespace motion {

struct Circle {
  Vector3 centre;
  Vector3 normal;  // not normalised; the three points follow each other counter-clockwise about it
};

// None when the points coincide or lie on a line.
std::optional<Circle> CircleFromThreePoints(Vector3 first, Vector3 second, Vector3 third);

// Makes the command's targets, and its point or centre, absolute.
void MakeArcAbsolute(_SEGMENT_RECORD& segment);

// Builds the geometry of an absolute command, in either form. The pitch rises along the command's normal, whichever
// way it turns.
Geometry BuildCircularGeometry(CMotionGroup& group, _SEGMENT_RECORD& segment, double pitch, double growth);

// The distance is measured along the circle, without the rise.
bool CircularPointAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, Coordinates& offsets);

// The steepest that an axis's share of the path gets anywhere on the arc.
double CircularLeverage(const _SEGMENT_RECORD& segment, int slot);

}  // namespace motion
