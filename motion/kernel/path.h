// The tick skeleton of every path: build and plan at the first tick, then step the phases, find the point and move
// there. Holding, resuming, giving way and ending are the same for all; a PathKind supplies the rest.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

// One tick of the current command, which is of this kind.
TickResult RunPathSegment(CMotionGroup& group, const PathKind& kind);

// ---- For the planners ----

// Makes the targets of a command absolute. Slots outside its mask stay where they start.
void MakeTargetsAbsolute(_COMMAND_RECORD& command, const double* start);

// The command's feed with the override and the speed ratio, within the group's limit.
double ScaledFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment);

// The speed along a segment at which its fastest axis runs at its top speed, in units/s.
double TopPathSpeed(CMotionGroup& group, const _SEGMENT_RECORD& segment);

// The segment's own feed, slowed where it would drive an axis beyond that axis's top speed.
double PathFeed(const CMotionGroup& group, const _SEGMENT_RECORD& segment);

// The ramp times of a plan, in ms; none when the ramps come after interpolation.
Ramps PlannedRamps(const CMotionGroup& group, const _COMMAND_RECORD& command, int32_t accTicks);

// Plans what is left of a machine's length, from `startSpeed`. When the ramps come after interpolation the plan has
// none, but still waits out the deceleration time at its end.
void PlanMotion(const CMotionGroup& group, PhaseMachine& motion, const _COMMAND_RECORD& command, double startSpeed,
                double feed, int32_t accTicks);
// The same at the segment's own feed, and from a lower speed if the rest is short. Where the path's top speed slows
// the feed, the start speed slows in proportion, and it never exceeds the path's top speed: the ramps keep their
// times, so they grow gentler with the speeds.
void PlanSegment(CMotionGroup& group, _SEGMENT_RECORD& segment, double startSpeed, int32_t accTicks);

// Sets the smoothing length for a motion that starts from rest. False while it cannot change yet, because pulses of
// the last motion are still in the smoothing ring.
bool PrepareSmoothing(CMotionGroup& group, int32_t accTicks);

// The point at a distance along a segment, in the segment's own space; at the end, exactly the target.
bool PathPointAt(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, Coordinates& point);

constexpr TickResult ResultOf(_MOTION_PHASE phase) {
  return phase == PHASE_ACCEL ? EVAL_ACCEL : phase == PHASE_CONST ? EVAL_CONST : EVAL_DECEL;
}

}  // namespace motion
