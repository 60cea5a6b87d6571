// The executors, one for each kind of motion command. Each takes the group's current command on by one tick.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

// These are run by RunPathSegment.
extern const PathKind kLinePath, kSyncPtPPath, kArcPath, kHelicalPath, kArcThetaPath, kCustomPath;

TickResult RunPtPSegment(CMotionGroup& group);

// In handwheel mode: follows the wheel while a request stands.
TickResult ServiceMpgRequests(CMotionGroup& group, bool mayStart);
// Stops handwheel motion dead, if there is any.
void EndMpgMotion(CMotionGroup& group);

}  // namespace motion
