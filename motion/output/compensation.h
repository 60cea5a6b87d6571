// Pitch-error compensation: corrections by position and direction, added to a channel's pulses as it moves.
// Positions here are in pulses with the axis's sign.
#pragma once

#include "motion/output/group_hw.h"

namespace motion {

// Staged tables last for the life of the library, and come into force together.
void StageCompensation(int card, int channel, const _COMP_PARAM& table);
void ApplyStagedCompensation();

// The pulses to add to the tick's `motion` on the way to `position`, which are then booked as sent: no more than
// leaves the sum within the `room` of pulses that the motor has in the period, so that a step in the table is spread
// out and a motor at its top speed takes its correction once it slows. What is left of it makes the slot's correction
// due. For a slot that has a table.
int32_t CompensatePitch(Slot& slot, int32_t motion, int32_t room, int64_t position);

// Books the correction of `position` as sent, without sending it.
void AssumeCompensated(Slot& slot, int64_t position);

// The position whose compensated value is `compensated`, a count of the pulses that have reached the motor: it holds
// the correction that those have carried, which is the table's only once a step has been spread out.
int64_t InvertPitchCompensation(const Slot& slot, int64_t compensated);

}  // namespace motion
