// Setting the output stage's idea of where a slot stands. Each function is for a slot at rest, and the kernel's
// coordinate must be given the same position in the same step: see cycle/positions.h. Pulses have the motor's sign.
#pragma once

#include "motion/output/group_hw.h"

namespace motion {

// Takes the position from the card's pulse counter, and returns it.
int64_t ReadBackSlotPosition(const _GROUP_HW_STATE& hw, Slot& slot);

// Clears the counters of the channel and of its mirror. The motor keeps its correction, so the output position then
// reads the correction of position 0.
void DefineSlotOrigin(const _GROUP_HW_STATE& hw, Slot& slot);

// Moves the offsets so that the encoder and the output both read `pulses`.
void DefineSlotPosition(const _GROUP_HW_STATE& hw, Slot& slot, int32_t pulses);

}  // namespace motion
