// What comes back from a group's channels in each tick, and the checks that rest on it.
#pragma once

#include "motion/output/pulse_output.h"

namespace motion {

// Reads the stock and the counters of the group's channels, and checks the track errors. With `watchSwitches` it also
// checks the limit switches against the pulses that are leaving the FIFO, which may have been planned long ago.
OutputFault ReadGroupFeedback(_GROUP_HW_STATE& hw, bool watchSwitches);

// Reads a driven slot's counters anew, in the middle of a tick.
void RefreshSlotCounters(const _GROUP_HW_STATE& hw, const Slot& slot);
// The same for an export, between ticks. Where the bus leaves the card to the tick, the tick's last sample stands.
void RefreshSlotCountersBetweenTicks(const _GROUP_HW_STATE& hw, const Slot& slot);
// Reads the encoders of the card's channels that drive no group's slot, which the groups' feedback leaves alone. Card
// mode only.
void ReadSpareEncoders(uint16_t card);

// Notes an access of the group's card that serves no one channel, such as a queued output, as one of its first
// channel's: a failure stops the group as any other does. Card mode only.
void NoteGroupAccess(const _GROUP_HW_STATE& hw, bool done);
// What NoteAccess has noted for the group's channels and mirrors.
bool HasFailedAccess(const _GROUP_HW_STATE& hw);
void ForgetFailedAccess(const _GROUP_HW_STATE& hw);

// The position that the slot's channel has output, with the motor's sign. None when the card does not answer.
std::optional<int32_t> GetCardOutputPulse(const _GROUP_HW_STATE& hw, const Slot& slot);

// The time-out that is due, if any. For a group that has an in-position mask.
HardwareError CheckInPosition(_GROUP_HW_STATE& hw);

// The slots outside the mask count as in position until the group next moves.
void SetInPosChannelMask(_GROUP_HW_STATE& hw, uint32_t mask);
void MarkInPosition(_GROUP_HW_STATE& hw);
// Also true while no check is asked for.
bool AreChannelsInPosition(const _GROUP_HW_STATE& hw);

inline void SetInPosTarget(Slot& slot, double units) { slot.inPosTarget = Wrap(AxisUnitsToPulses(slot, units)); }

}  // namespace motion
