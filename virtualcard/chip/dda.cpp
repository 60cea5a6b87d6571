// The pulse generator's two register pages, and what happens as a period ends.
#include "virtualcard/chip/dda.h"

#include <algorithm>

namespace virtualcard {
namespace {

// The main page. It opens with a command word for each axis.
constexpr int kCommandsEnd = kAxes * kWordBytes;
enum ReadRegister { kFifoState = 12, kStock01 = 14, kStock23 = 16, kStock45 = 18, kStatus = 20, kShiftOut = 22 };
enum WriteRegister { kControl = 24, kTiming = 26, kMinimumStock = 28 };

// The counter page. It opens with a counter (read) or an erase word (write) for each axis.
constexpr int kCounterBytes = 4;
enum CounterRegister { kClearCounters = 24, kEnableCounters = 26 };

// Bit a of the control word is the output channel of axis a.
enum ControlBit { kEmergencyStop = 6, kEngine = 7, kFirstStockInterrupt = 8, kCycleInterrupt = 14 };

constexpr int kCycleFlag = 6;
constexpr int kHighByte = 8;
constexpr int kSignBit = 15;
constexpr int kDividerBits = 12;
constexpr int kFifoDepth = 64;
constexpr Cycles kShortestPeriod = 1024;

Cycles PeriodOf(uint16_t timing) {
  return (Field(timing, 0, kDividerBits) + 1) * (kShortestPeriod << (timing >> kDividerBits));
}

int32_t PulsesOf(uint16_t command) {
  const auto magnitude = static_cast<int32_t>(Field(command, 0, kSignBit));
  return Bit(command, kSignBit) ? -magnitude : magnitude;
}

}  // namespace

Dda::Dda(Cycles now) { clock_.Restart(now, kShortestPeriod); }

uint16_t Dda::Read(int offset) {
  if (offset < kCommandsEnd) return axes_[offset / kWordBytes].current;
  switch (offset) {
    case kFifoState:
      return FifoState();
    case kStock01:
    case kStock23:
    case kStock45: {
      const int axis = offset - kStock01;  // a byte each
      return Stock(axis) | Stock(axis + 1) << kHighByte;
    }
    case kStatus:
      return flags.Take();
    case kShiftOut:
      for (int axis = 0; axis < kAxes; ++axis) TakeCommand(axis);
      return 0;
    default:
      return 0;
  }
}

bool Dda::Write(int offset, uint16_t value, Cycles now) {
  if (offset < kCommandsEnd) {
    const int axis = offset / kWordBytes;
    if (Stock(axis) == kFifoDepth) return false;
    axes_[axis].fifo.push_back(value);
  } else if (offset == kControl) {
    control_ = value;
  } else if (offset == kTiming) {
    if (PeriodOf(value) != clock_.Period()) clock_.Restart(now, PeriodOf(value));
  } else if (offset == kMinimumStock) {
    minimumStock_ = value % kFifoDepth;
  }
  return true;
}

uint16_t Dda::ReadCounterPage(int offset) {
  if (offset >= kAxes * kCounterBytes) return 0;
  Axis& axis = axes_[offset / kCounterBytes];
  return axis.counterHold.Read(axis.counter, offset % kCounterBytes != 0);
}

void Dda::WriteCounterPage(int offset, uint16_t value) {
  if (offset < kCommandsEnd) {
    std::deque<uint16_t>& fifo = axes_[offset / kWordBytes].fifo;
    fifo.resize(fifo.size() - std::min<size_t>(value, fifo.size()));
  } else if (offset == kClearCounters) {
    for (int axis = 0; axis < kAxes; ++axis) {
      if (Bit(value, axis)) axes_[axis].counter = 0;
    }
  } else if (offset == kEnableCounters) {
    countersEnabled_ = value;
  }
}

// Several periods pass at once only while NextEvent names none of them, and then they are all alike.
Dda::Output Dda::AdvanceTo(Cycles now) {
  Output output;
  if (clock_.AdvanceTo(now) == 0) return output;
  flags.Raise(BitIf(Bit(control_, kCycleInterrupt), kCycleFlag));
  for (int a = 0; a < kAxes; ++a) {
    Axis& axis = axes_[a];
    axis.current = Bit(control_, kEngine) ? TakeCommand(a) : 0;
    if (!Bit(control_, kEmergencyStop)) output.generated[a] = PulsesOf(axis.current);
    if (Bit(control_, a)) output.delivered[a] = output.generated[a];
    if (Bit(countersEnabled_, a)) axis.counter += output.delivered[a];
  }
  return output;
}

Cycles Dda::NextEvent() const {
  const auto hasStock = [](const Axis& axis) { return !axis.fifo.empty(); };
  const bool interrupts = Bit(control_, kCycleInterrupt) && !flags.Has(kCycleFlag);
  return interrupts || (Bit(control_, kEngine) && std::ranges::any_of(axes_, hasStock)) ? clock_.Next() : kNever;
}

void Dda::DropCommands() {
  for (Axis& axis : axes_) {
    axis.fifo.clear();
    axis.current = 0;
  }
}

uint16_t Dda::FifoState() const {
  uint16_t state = 0;
  for (int axis = 0; axis < kAxes; ++axis) {
    state |= BitIf(Stock(axis) == 0, axis) | BitIf(Stock(axis) == kFifoDepth, kHighByte + axis);
  }
  return state;
}

uint16_t Dda::TakeCommand(int axis) {
  std::deque<uint16_t>& fifo = axes_[axis].fifo;
  if (fifo.empty()) return 0;
  const uint16_t command = fifo.front();
  fifo.pop_front();
  flags.Raise(BitIf(Bit(control_, kFirstStockInterrupt + axis) && fifo.size() == minimumStock_, axis));
  return command;
}

}  // namespace virtualcard
