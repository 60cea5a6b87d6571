// The pulse generator: a command FIFO for each axis, the period clock, and the counters of the pulses output.
#pragma once

#include <deque>

#include "virtualcard/chip/basics.h"

namespace virtualcard {

class Dda {
 public:
  struct Output {
    AxisPulses generated{};  // what the position loop is told
    AxisPulses delivered{};  // what passes the output channels
  };

  explicit Dda(Cycles now);

  uint16_t Read(int offset);
  // False when a full FIFO refuses a command.
  bool Write(int offset, uint16_t value, Cycles now);
  uint16_t ReadCounterPage(int offset);
  void WriteCounterPage(int offset, uint16_t value);

  Output AdvanceTo(Cycles now);
  Cycles NextEvent() const;
  Cycles PeriodEnd() const { return clock_.Next(); }

  void DropCommands();
  int Stock(int axis) const { return static_cast<int>(axes_[axis].fifo.size()); }

  Flags flags;

 private:
  struct Axis {
    std::deque<uint16_t> fifo;
    uint16_t current = 0;
    uint32_t counter = 0;
    WordHold counterHold;
  };

  uint16_t FifoState() const;
  uint16_t TakeCommand(int axis);

  std::array<Axis, kAxes> axes_;
  Ticker clock_;
  uint16_t control_ = 0;
  uint16_t minimumStock_ = 0;
  uint16_t countersEnabled_ = 0;
};

}  // namespace virtualcard
