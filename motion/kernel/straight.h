// What the straight paths share: the line, the handwheel's line, and the two point-to-point moves.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

bool LinePointAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, Coordinates& offsets);

double StraightLeverage(const _SEGMENT_RECORD& segment, int slot);

// How far each slot has to go from the segment's start to its absolute target.
Coordinates Displacements(const _SEGMENT_RECORD& segment, Space space);

// Gives the segment its length, and the direction that covers `way` in it.
Geometry SetStraightPath(_SEGMENT_RECORD& segment, const Coordinates& way, double length);

// The share of its top speed at which an axis of a point-to-point move may run.
double PtPSpeedFraction(const CMotionGroup& group, const _COMMAND_RECORD& command);

// Makes the targets absolute, and the axis that takes longest the leading one. Returns the displacements.
Coordinates PlanAxisTargets(const CMotionGroup& group, _SEGMENT_RECORD& segment);

}  // namespace motion
