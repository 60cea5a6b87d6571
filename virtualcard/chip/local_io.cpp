// The local I/O page. The watchdog counts the timer's periods, so it stands while the timer does.
#include "virtualcard/chip/local_io.h"

namespace virtualcard {
namespace {

enum ReadRegister { kLdiLow = 0, kLdiHigh = 2, kDfiLow = 4, kDfiHigh = 6, kStatus = 8 };
enum WriteRegister {
  kOutputsLow = 0,
  kOutputsHigh = 2,
  kControl = 4,
  kLdiTypes = 6,
  kDfiTypes = 8,
  kTimerLow = 10,
  kTimerHigh = 12,
  kWatchdogPeriods = 18,
  kWatchdogRefresh = 20,
};

// Bit g of the control word drives output group g.
enum ControlBit { kTimerOn = 8, kWatchdogOn = 9 };
constexpr int kOutputGroups = 8;
constexpr int kGroupLines = 4;

constexpr int kLdiInterrupts = 8;
constexpr int kDfiInterrupts = 7;
constexpr int kTimerInterruptBit = 14;  // of the DFI types
constexpr int kTimerFlag = 15;
constexpr int kTimerBits = 24;

uint32_t SelectedEdges(uint16_t types, int inputs, uint32_t before, uint32_t after) {
  uint32_t edges = 0;
  for (int input = 0; input < inputs; ++input) {
    edges |= BitIf(IsSelectedEdge(types, input, Bit(before, input), Bit(after, input)), input);
  }
  return edges;
}

}  // namespace

uint16_t LocalIo::Read(int offset) {
  switch (offset) {
    case kLdiLow:
      return static_cast<uint16_t>(ldi_);
    case kLdiHigh:
      return ldi_ >> kWordBits;
    case kDfiLow:
      return static_cast<uint16_t>(dfi_);
    case kDfiHigh:
      return dfi_ >> kWordBits;
    case kStatus:
      return flags.Take();
    default:
      return 0;
  }
}

void LocalIo::Write(int offset, uint16_t value, Cycles now) {
  switch (offset) {
    case kOutputsLow:
    case kOutputsHigh:
      SetHalf(outputs_, offset == kOutputsHigh, value);
      break;
    case kControl:
      control_ = value;
      break;
    case kLdiTypes:
      ldiTypes_ = value;
      break;
    case kDfiTypes:
      dfiTypes_ = value;
      break;
    case kTimerLow:
    case kTimerHigh:
      SetHalf(timerCount_, offset == kTimerHigh, value);
      break;
    case kWatchdogPeriods:
      watchdogPeriods_ = value;
      [[fallthrough]];
    case kWatchdogRefresh:
      unrefreshedPeriods_ = 0;
      break;
    default:
      break;
  }
  const Cycles period = Bit(control_, kTimerOn) ? Field(timerCount_, 0, kTimerBits) : 0;
  if (period != timer_.Period()) timer_.Restart(now, period);
  if (!IsWatchdogRunning()) unrefreshedPeriods_ = 0;
}

LocalIo::Edges LocalIo::Sample(const Machine& machine) {
  const uint32_t ldiBefore = std::exchange(ldi_, machine.Ldi());
  const uint32_t dfiBefore = std::exchange(dfi_, machine.Dfi());
  const Edges edges{SelectedEdges(ldiTypes_, kLdiInterrupts, ldiBefore, ldi_),
                    SelectedEdges(dfiTypes_, kDfiInterrupts, dfiBefore, dfi_)};
  flags.Raise(edges.ldi | edges.dfi << kLdiInterrupts);
  return edges;
}

uint32_t LocalIo::OutputLevels() const {
  uint32_t levels = outputs_;
  for (int line = 0; line < kOutputGroups * kGroupLines; ++line)
    levels |= BitIf(!Bit(control_, line / kGroupLines), line);
  return levels;
}

void LocalIo::AdvanceTo(Cycles now) {
  const int64_t periods = timer_.AdvanceTo(now);
  flags.Raise(BitIf(periods > 0 && Bit(dfiTypes_, kTimerInterruptBit), kTimerFlag));
  if (IsWatchdogRunning()) unrefreshedPeriods_ += periods;
}

Cycles LocalIo::NextEvent() const {
  if (Bit(dfiTypes_, kTimerInterruptBit) && !flags.Has(kTimerFlag)) return timer_.Next();
  return IsWatchdogRunning() ? timer_.Next(watchdogPeriods_ - unrefreshedPeriods_) : kNever;
}

bool LocalIo::IsWatchdogRunning() const { return Bit(control_, kWatchdogOn) && watchdogPeriods_ != 0; }

}  // namespace virtualcard
