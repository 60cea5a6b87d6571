// The group manager: owns the group objects and the caller's kinematic procedures.
#pragma once

#include "motion/kernel/group.h"

namespace motion {

// Written when groups are created and closed; guarded by the system lock. Every open group has an object.
inline constinit Lasting<std::array<std::unique_ptr<CMotionGroup>, kGroups>> gGroupObjects;

inline CMotionGroup& KernelOf(const _GROUP_HW_STATE& hw) { return *(*gGroupObjects)[hw.group]; }

// False when there is no memory for it.
bool CreateGroupObject(_GROUP_HW_STATE& hw, double feedLimit, int32_t queueSize);
void CloseGroupObject(int group);

// Puts the caller's procedures in force and clears the groups. False when there is no memory for the user data.
bool StartMotionKernel();
void StopMotionKernel();

// One step of a group: takes its requests and its next command, and hands one position to the output stage. Without
// `mayStart`, a group that stands keeps standing.
void RunGroupStep(CMotionGroup& group, bool mayStart);

}  // namespace motion
