#include "motion/kernel/manager.h"

#include <new>

#include "motion/kernel/transforms.h"

namespace motion {

bool CreateGroupObject(_GROUP_HW_STATE& hw, double feedLimit, int32_t queueSize) {
  std::unique_ptr<CMotionGroup> group(new (std::nothrow) CMotionGroup(hw, feedLimit));
  if (!group || !group->queue.Allocate(queueSize)) return false;
  (*gGroupObjects)[hw.group] = std::move(group);
  KernelOf(hw).Clear();
  return true;
}

void CloseGroupObject(int group) { (*gGroupObjects)[group].reset(); }

bool StartMotionKernel() {
  if (!ActivateUserProcedures()) return false;
  for (const _GROUP_HW_STATE* hw : ActiveGroups()) KernelOf(*hw).Clear();
  return true;
}

void StopMotionKernel() { DeactivateUserProcedures(); }

}  // namespace motion
