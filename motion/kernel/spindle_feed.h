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

// By how many ms the clock moves in this step. None when there is no new travel of the spindle to follow, as in one of
// the two steps of a tick: the path makes one step for each of the spindle's.
std::optional<double> SpindleClockStep(CMotionGroup& group);

}  // namespace motion
