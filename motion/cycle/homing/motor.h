// A channel as homing drives it: pulses go straight to its FIFO and its mirror's, past the kernel and the output stage,
// and the channel need not be in a group. Groups come and go during a run, so its owner is looked up at each use.
#pragma once

#include "motion/output/group_hw.h"

namespace motion::homing {

class Motor {
 public:
  Motor() = default;
  Motor(uint16_t card, uint16_t channel);

  uint16_t Card() const { return card_; }
  uint16_t Channel() const { return channel_; }
  int32_t Mirror() const { return mirror_; }  // or kUnused
  int Sign() const { return gAxisRows[card_][channel_].MotorSign(); }

  // Once in each step, before anything else. `underWay` tells whether the axis still has pulses to send: a FIFO that
  // ran dry meanwhile has stopped the motor dead, since ticks were missed, and the motor must not go on at speed. The
  // tick's feedback sees that first for a channel that is in a group.
  void Refresh(bool underWay);
  // Whether it must stop: an emergency stop, a failed access, a FIFO that ran dry, an error of its group, or that
  // group is no longer the one it set out with.
  bool IsDisturbed() const;

  bool HasRoom() const;
  // Whether the last pulse has left the card.
  bool IsAtRest() const;
  // One command, with the axis's sign.
  void Send(int32_t pulses);
  // Throws away what waits in the FIFO.
  void Flush();

  bool IsOnSensor() const;
  const ChannelSwitches& Limits() const { return gCardInputs[card_].switches[channel_]; }
  // Whether pulses are on their way towards an active limit switch.
  bool IsHeadingIntoLimit() const;
  // Latches the switches, as the output stage does, and gives the group the slot's limit-switch error.
  void StopAtLimit();
  bool IsOnIndex() const;  // clears the pending interrupts of the encoder's bank
  // The chip's counters, with the motor's sign; the encoder's is multiplied by the gear rate.
  int32_t EncoderCount() const;
  int32_t PulseCount() const;

  // These two end a run, and do nothing for a channel that is in no group.
  void DefineOriginHere();
  void Resynchronise();

 private:
  // The slot that has it as its own channel.
  ChannelOwner Owner() const;
  ChannelOutput& Output() const { return gOutputs[card_][channel_]; }
  bool Note(bool done) const { return NoteAccess(card_, channel_, done); }

  uint16_t card_ = 0, channel_ = 0;
  int32_t mirror_ = kUnused;
  bool grouped_ = false;
  bool starved_ = false;
  uint32_t lastBusyTick_ = 0;
  int heading_ = 1;  // of the last pulses, with the axis's sign
};

}  // namespace motion::homing
