// Speed changes during motion: store the new factor, and plan the rest of the running segment from its present speed.
// Both return false while a blend runs; the request then waits for its end.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

bool ApplyOverrideRate(CMotionGroup& group, const _IMMEDIATE_REQUEST& request);
bool ApplySpeedRatio(CMotionGroup& group, const _IMMEDIATE_REQUEST& request);

}  // namespace motion
