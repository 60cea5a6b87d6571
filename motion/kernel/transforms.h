// The caller's kinematic transforms and pre-process procedure, which turn program coordinates into axis coordinates
// and back. Without them the two are the same.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

// These take effect at the next start of the kernel.
void SetKinematicTransforms(_FORWARD_TRANS_PROC forward, _INVERSE_TRANS_PROC inverse, uint32_t userDataSize,
                            _TRANS_INIT_PROC init);
void SetPreprocessProc(_PREPROCESS_PROC preprocess);

// No procedure is called before the user-data block exists. False when there is no memory for it.
bool ActivateUserProcedures();
void DeactivateUserProcedures();

// Derive one part of a position from the other. False when the procedure fails.
bool ApplyForwardTransform(const CMotionGroup& group, _POSITION_RECORD& position);
bool ApplyInverseTransform(const CMotionGroup& group, _POSITION_RECORD& position);

// Sets one part of a position and derives the other.
bool PlacePosition(const CMotionGroup& group, _POSITION_RECORD& position, Space space, const Coordinates& values);

// Moves the group by one step. When a transform fails it stays where it was, with a kernel error.
void UpdatePathPosition(CMotionGroup& group, Space space, const Coordinates& values);

bool HasInverseTransform();

// How fast each axis moves at a point, for a unit of program motion along `way` there: the inverse transform's
// derivative in that direction. False when the transform fails.
bool AxisRates(const CMotionGroup& group, const _POSITION_RECORD& at, const Coordinates& way, Coordinates& rates);

// Lets the caller's procedures see and adjust the absolute targets of a segment that is being built. They may also
// shift the program coordinates, of the group and of its segments alike. False for values that are not finite.
bool ApplyUserTransforms(CMotionGroup& group, _SEGMENT_RECORD& segment);

}  // namespace motion
