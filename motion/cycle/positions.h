// Giving a group at rest a new position, in the output stage and in the kernel at once. If the two disagreed, the
// next tick's absolute target would make the axis jump.
#pragma once

#include "motion/output/group_hw.h"

namespace motion {

// The planned positions of the slots become those that the card has output.
void ResyncGroupChannels(_GROUP_HW_STATE& hw, uint32_t slotMask);

// For a mapped slot.
void DefineOrigin(_GROUP_HW_STATE& hw, Slot& slot);
// False when the position does not fit the counters.
bool DefinePosition(_GROUP_HW_STATE& hw, Slot& slot, double position);
void AlignSlotToEncoder(_GROUP_HW_STATE& hw, Slot& slot);

// Begins or ends a dry run that has been asked for, if the group is at rest with nothing queued.
void ServiceDryRun(_GROUP_HW_STATE& hw);

}  // namespace motion
