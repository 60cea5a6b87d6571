// The pulse output stage: turns a group's tick targets into whole pulses in the card's FIFOs. Pulses come from
// absolute targets, so a fraction is never lost and no error adds up.
#pragma once

#include <optional>

#include "motion/output/group_hw.h"

namespace motion {

// What must abort a group at once. A limit switch may do so without an error code.
using OutputFault = std::optional<HardwareError>;

// Sends the group's next tick of pulses if it has one and the FIFO has room.
OutputFault OutputGroupPulses(_GROUP_HW_STATE& hw, int32_t stockThreshold, bool lastOfTick);

// Whether a limit switch forbids a slot to move by these pulses, which have the axis's sign. Latches the switches.
OutputFault CheckLimitSwitches(const _GROUP_HW_STATE& hw, const Slot& slot, int64_t pulses);

// Throws away every pulse of the slots, and of their mirrors, that has not reached the motors; with them go the
// group's tick targets and what smoothing holds back. The planned positions are wrong afterwards, until the group
// has been re-synchronised.
void FlushGroupOutput(_GROUP_HW_STATE& hw, uint32_t slotMask);

// Moves the mirror motors alone.
void JogMirrorChannels(_GROUP_HW_STATE& hw, int32_t pulses);

}  // namespace motion
