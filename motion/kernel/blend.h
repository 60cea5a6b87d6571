// Corner blending: instead of stopping at the end of a segment, the group runs that segment's deceleration and the next
// one's acceleration at the same time, along a curve that cuts the corner.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

// For a segment whose deceleration is due. If it can blend into the next queued command, that command becomes the
// running one, planned from the corner and in its blend phase. Otherwise the segment stays as it is.
bool PlanBlend(CMotionGroup& group);

// The running blend's point after `ratio` of its time. False when a caller's procedure fails.
bool BlendPointAt(const CMotionGroup& group, double ratio, Coordinates& point);

}  // namespace motion
