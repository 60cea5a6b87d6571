// Feeds that depend on the spindle. They act on the clock of the constant phase, which is all of a segment when the
// ramps come after interpolation: a path may advance with another group's spindle, or the spindle's own path may slow
// down as the tool moves outward.
#pragma once

#include <optional>

#include "motion/kernel/group.h"

namespace motion {

// Both take their request at once.
bool SetSpindleRefChannel(CMotionGroup& group, const _IMMEDIATE_REQUEST& request);
bool SetSpindleFeedMode(CMotionGroup& group, const _IMMEDIATE_REQUEST& request);

inline bool FollowsSpindle(const CMotionGroup& group) {
  return group.spindleFeed.mode != SpindleFeedMode::kOff && group.HasRampsAfterIpo();
}

// By how many ms the clock moves in this step. None when the spindle has not turned since the last step, as in the
// second step of a tick: each bit of its travel moves the path exactly once.
std::optional<double> SpindleClockStep(CMotionGroup& group);

}  // namespace motion
