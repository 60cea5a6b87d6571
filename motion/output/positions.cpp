#include "motion/output/positions.h"

#include "motion/core/system.h"
#include "motion/output/compensation.h"
#include "motion/output/feedback.h"

namespace motion {

int64_t ReadBackSlotPosition(const _GROUP_HW_STATE& hw, Slot& slot) {
  if (!slot.IsDriven()) return 0;
  RefreshSlotCounters(hw, slot);
  ChannelOutput& output = *slot.output;
  const int sign = slot.motorSign;
  // When every pulse has arrived the books are right as they are, whatever the compensation has yet to send.
  const int64_t booked = output.position * sign + output.correction;
  const int64_t compensated = booked + Wrap(int64_t{slot.counters->OutputPosition()} * sign - booked);
  const int64_t position = compensated == booked ? output.position * sign : InvertPitchCompensation(slot, compensated);
  output.StandAt(position * sign, sign);
  output.correction = Wrap(compensated - position);
  return output.position;
}

void DefineSlotOrigin(const _GROUP_HW_STATE& hw, Slot& slot) {
  if (!slot.IsDriven()) return;
  ZeroChannel(hw.card, slot.channel);
  if (IsCardChannelValid(hw.card, slot.mirror)) ZeroChannel(hw.card, slot.mirror);
  slot.dryPulses = 0;
  // The motor keeps its correction, which is now that of position 0.
  AssumeCompensated(slot, 0);
  slot.counters->outputOffset = slot.output->correction * slot.motorSign;
}

void DefineSlotPosition(const _GROUP_HW_STATE& hw, Slot& slot, int32_t pulses) {
  if (!slot.IsDriven()) return;
  RefreshSlotCountersBetweenTicks(hw, slot);
  ChannelCounters& counters = *slot.counters;
  ChannelOutput& output = *slot.output;
  AssumeCompensated(slot, int64_t{pulses} * slot.motorSign);
  counters.encoderOffset = Wrap(int64_t{pulses} - counters.encoder);
  counters.outputOffset = Wrap(pulses + int64_t{output.correction} * slot.motorSign - counters.outputCount);
  output.StandAt(pulses, slot.motorSign);
}

}  // namespace motion
