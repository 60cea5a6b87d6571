// The system's one spindle, whose drive may take a voltage rather than pulses.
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
// Makes another channel the spindle's. In the mode that drives the voltage, the channel given up is left at 0 V.
void MoveSpindle(ChannelAddress address);

// The voltage for a commanded step of the spindle, in pulses with the axis's sign: 0 for none, and otherwise at least
// the minimum.
float GetSpindleCommandVoltage(double commandedStep);

// Sets the spindle's analogue output to the voltage of the command that its motor is carrying out, so that the two
// turn together however many commands wait in the FIFO. Card mode only.
void OutputSpindleVoltage();

}  // namespace motion
