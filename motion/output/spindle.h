// The system's one spindle, and the travel of the channels that a group may follow: a spindle or a handwheel.
#pragma once

#include "motion/output/group_hw.h"

namespace motion {

// Written by the spindle exports; guarded by the system lock.
struct Spindle {
  ChannelAddress address;
  bool direct = false;    // its analogue output follows the commanded speed rather than the position loop
  double fullScale = 10;  // volts at the motor's top speed
  double minimum = 0;     // volts
};

inline constinit Spindle gSpindle;

inline bool IsDirectSpindle(int card, int channel) {
  return gSpindle.direct && gSpindle.address == ChannelAddress{card, channel};
}

inline ChannelOwner FindOwner(ChannelAddress address) { return FindGroupOfChannel(address.card, address.channel); }

// False when no spindle channel is set.
bool ApplySpindleMode(bool direct, double fullScale, double minimum);

// Sets the spindle's analogue output from its last commanded step.
void OutputSpindleVoltage();

// Encoder counts as user units.
inline double CountsToUnits(ChannelAddress address, int64_t counts) {
  const double factor = GetAxisConvFactor(address.card, address.channel);
  return factor != 0 ? static_cast<double>(counts) / factor : 0;
}

// These three are in user units. The first has no fixed origin: only its differences mean something.
inline double GetEncoderTravel(ChannelAddress address) {
  return CountsToUnits(address, gCounters[address.card][address.channel].encoderTravel);
}
inline double GetEncoderStepTravel(ChannelAddress address) {
  return CountsToUnits(address, gCounters[address.card][address.channel].encoderStep);
}
inline double GetCommandTravel(const Slot& slot) {
  return slot.IsDriven() ? slot.output->commanded / slot.pulsesPerUnit : 0;
}

}  // namespace motion
