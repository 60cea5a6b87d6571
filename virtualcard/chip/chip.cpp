// Hands each register access to the module of its page, and carries events from one module to the next.
#include "virtualcard/chip/chip.h"

#include <algorithm>

namespace virtualcard {
namespace {

enum Page {
  kCardPage = 0,
  kDdaPage = 1,
  kFirstEncoderPage = 2,
  kFirstRemotePage = 5,
  kAdcPage = 7,
  kLocalIoPage = 8,
  kPositionLoopPage = 9,
  kFirstDacPage = 10,
  kPulseCounterPage = 13,
};

// The card page. Its settings are just the words last written, which is how they survive every reset.
enum CardRegister { kSourceAndReset = 0, kInterruptControl = 4 };
constexpr std::array<uint32_t, 7> kIrqs = {3, 5, 7, 10, 11, 12, 15};
constexpr int kFirstIrqBit = 9;

// The bits of the interrupt source and of the reset word, which agree for the first eight.
enum ModuleBit { kDdaBit = 0, kFirstEncoderBit = 1, kFirstRemoteBit = 4, kAdcBit = 6, kLocalIoBit = 7 };
constexpr int kPositionLoopSourceBit = 8;
constexpr int kResetMotionBit = 8;
constexpr int kResetAllBit = 9;

// Events that can trigger, as the DAC's source word has them. The latches hear two of each of three kinds.
enum DacSource { kEncoderCompares = 0, kAdcCompares = 8, kLdiEdges = 16, kDfiEdges = 20, kRemoteEdges = 24 };
constexpr int kDacSourceCompares = 8;
constexpr int kDacSourceEdges = 4;
enum LatchSource { kLatchLdi = 9, kLatchRemote = 11, kLatchAdc = 13 };
constexpr int kLatchSourcesOfAKind = 2;

}  // namespace

Chip::Chip(int wiredAxes, double adcSpan, Cycles now)
    : adcSpan_(adcSpan), now_(now), machine_(wiredAxes), modules_(machine_, adcSpan, now) {}

uint16_t Chip::Read(int offset) {
  const int page = offset / kPageBytes;
  const int inPage = offset % kPageBytes;
  if (offset == kSourceAndReset) return InterruptSource();
  if (page == kDdaPage) return modules_.dda.Read(inPage);
  if (page == kPulseCounterPage) return modules_.dda.ReadCounterPage(inPage);
  if (page == kAdcPage) return modules_.adc.Read(inPage);
  if (page == kLocalIoPage) return modules_.localIo.Read(inPage);
  if (page == kPositionLoopPage) return modules_.positionLoop.Read(inPage);
  if (const int group = page - kFirstEncoderPage; InRange(group, Encoders::kGroups)) {
    return modules_.encoders.Read(group, inPage, machine_);
  }
  if (const int set = page - kFirstRemotePage; InRange(set, kRemoteSets)) return modules_.remoteIo[set].Read(inPage);
  return 0;
}

void Chip::Write(int offset, uint16_t value) {
  const int page = offset / kPageBytes;
  const int inPage = offset % kPageBytes;
  history_.lastWrites[offset / kWordBytes] = value;
  if (offset == kSourceAndReset) {
    Reset(value);
  } else if (page == kDdaPage) {
    if (!modules_.dda.Write(inPage, value, now_)) ++history_.refusedCommands[inPage / kWordBytes];
  } else if (page == kPulseCounterPage) {
    modules_.dda.WriteCounterPage(inPage, value);
  } else if (page == kAdcPage) {
    Trigger(modules_.adc.Write(inPage, value, machine_, now_) << kAdcCompares);
  } else if (page == kLocalIoPage) {
    modules_.localIo.Write(inPage, value, now_);
  } else if (page == kPositionLoopPage) {
    modules_.positionLoop.Write(inPage, value);
  } else if (const int group = page - kFirstEncoderPage; InRange(group, Encoders::kGroups)) {
    modules_.encoders.Write(group, inPage, value);
  } else if (const int set = page - kFirstRemotePage; InRange(set, kRemoteSets)) {
    modules_.remoteIo[set].Write(inPage, value);
    TransferRemote(set);
  } else if (InRange(page - kFirstDacPage, Dac::kPages)) {
    modules_.dac.Write(page - kFirstDacPage, inPage, value);
  }
  modules_.dac.Convert(modules_.positionLoop);
}

uint16_t Chip::InterruptSource() const {
  uint32_t source = BitIf(modules_.dda.flags.Any(), kDdaBit) | BitIf(modules_.adc.flags.Any(), kAdcBit) |
                    BitIf(modules_.localIo.flags.Any(), kLocalIoBit) |
                    BitIf(modules_.positionLoop.flags.Any(), kPositionLoopSourceBit);
  for (int group = 0; group < Encoders::kGroups; ++group) {
    source |= BitIf(modules_.encoders.flags[group].Any(), kFirstEncoderBit + group);
  }
  for (int set = 0; set < kRemoteSets; ++set)
    source |= BitIf(modules_.remoteIo[set].flags.Any(), kFirstRemoteBit + set);
  return source;
}

bool Chip::HasSelectedIrq(uint32_t irq) const {
  const auto found = std::ranges::find(kIrqs, irq);
  const uint16_t control = history_.lastWrites[kInterruptControl / kWordBytes];
  return found != kIrqs.end() && Bit(control, kFirstIrqBit + static_cast<int>(found - kIrqs.begin()));
}

Cycles Chip::NextEvent() const {
  return std::min({modules_.dda.NextEvent(), modules_.adc.NextEvent(), modules_.localIo.NextEvent()});
}

void Chip::AdvanceTo(Cycles now) {
  now_ = now;
  if (const Dda::Output pulses = modules_.dda.AdvanceTo(now); pulses.generated != AxisPulses{}) Move(pulses, {});
  modules_.adc.AdvanceTo(now);
  modules_.localIo.AdvanceTo(now);
  if (modules_.localIo.HasWatchdogRunOut()) {
    ++history_.watchdogResets;
    Reset(BitIf(true, kResetAllBit));
  }
}

void Chip::SetAnalogInput(int channel, double volts) {
  machine_.volts[channel] = volts;
  Trigger(modules_.adc.ConvertRound(machine_) << kAdcCompares);
}

void Chip::TurnEncoder(int channel, int32_t counts) {
  Encoders::Moves moves{};
  moves[channel] = counts;
  Move({}, moves);
}

void Chip::Reset(uint16_t mask) {
  if (Bit(mask, kDdaBit)) modules_.dda = Dda(now_);
  for (int group = 0; group < Encoders::kGroups; ++group) {
    if (Bit(mask, kFirstEncoderBit + group)) modules_.encoders.ResetGroup(group);
  }
  for (int set = 0; set < kRemoteSets; ++set) {
    if (Bit(mask, kFirstRemoteBit + set)) modules_.remoteIo[set] = {};
  }
  if (Bit(mask, kAdcBit)) modules_.adc = Adc(adcSpan_);
  if (Bit(mask, kLocalIoBit)) modules_.localIo = LocalIo(machine_);
  if (Bit(mask, kResetMotionBit)) ResetMotion();
  if (Bit(mask, kResetAllBit)) modules_ = Modules(machine_, adcSpan_, now_);
}

void Chip::ResetMotion() {
  modules_.dda.DropCommands();
  modules_.positionLoop.ClearErrors();
  modules_.dda.flags = modules_.adc.flags = modules_.localIo.flags = modules_.positionLoop.flags = {};
  modules_.encoders.flags = {};
  for (RemoteIo& set : modules_.remoteIo) set.flags = {};
}

// `moves` is what the encoders turn beyond following their motors.
void Chip::Move(const Dda::Output& pulses, Encoders::Moves moves) {
  for (int axis = 0; axis < kAxes; ++axis) {
    machine_.motors[axis].position += pulses.delivered[axis];
    moves[axis] += pulses.delivered[axis];
  }
  const Encoders::Counted counted = modules_.encoders.Count(moves, machine_);
  for (int channel = 0; channel < kEncoderChannels; ++channel) machine_.encoders[channel].position += moves[channel];
  for (int axis = 0; axis < kAxes; ++axis) {
    modules_.positionLoop.AddError(axis, pulses.generated[axis] - counted.counts[axis]);
  }
  modules_.dac.Convert(modules_.positionLoop);
  Trigger(Field(counted.compareHits, 0, kDacSourceCompares) << kEncoderCompares);
  SampleLocalInputs();
}

void Chip::SampleLocalInputs() {
  const LocalIo::Edges edges = modules_.localIo.Sample(machine_);
  Trigger(Field(edges.ldi, 0, kDacSourceEdges) << kLdiEdges | Field(edges.dfi, 0, kDacSourceEdges) << kDfiEdges);
}

void Chip::TransferRemote(int set) {
  const uint32_t edges = modules_.remoteIo[set].Transfer(machine_.remote[set]);
  Trigger(Field(edges, 0, kDacSourceEdges) << (kRemoteEdges + set * kDacSourceEdges));
}

void Chip::Trigger(uint32_t dacSources) {
  if (dacSources == 0) return;
  const auto heard = [dacSources](int first) { return Field(dacSources, first, kLatchSourcesOfAKind); };
  modules_.encoders.Trigger(heard(kLdiEdges) << kLatchLdi | heard(kRemoteEdges) << kLatchRemote |
                            heard(kAdcCompares) << kLatchAdc);
  modules_.dac.Trigger(dacSources);
  modules_.dac.Convert(modules_.positionLoop);
}

}  // namespace virtualcard
