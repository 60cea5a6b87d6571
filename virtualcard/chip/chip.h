// The motion-control chip with its machine: the register pages, the resets, and the wires between the modules. It is
// the same on both buses, and knows nothing of threads or of the wall clock.
#pragma once

#include "virtualcard/chip/adc.h"
#include "virtualcard/chip/dac.h"
#include "virtualcard/chip/dda.h"
#include "virtualcard/chip/encoders.h"
#include "virtualcard/chip/local_io.h"
#include "virtualcard/chip/machine.h"
#include "virtualcard/chip/position_loop.h"
#include "virtualcard/chip/remote_io.h"

namespace virtualcard {

class Chip {
 public:
  struct Modules {
    Modules(const Machine& machine, double adcSpan, Cycles now) : dda(now), adc(adcSpan), localIo(machine) {}

    Dda dda;
    Encoders encoders;
    std::array<RemoteIo, kRemoteSets> remoteIo;
    Adc adc;
    LocalIo localIo;
    PositionLoop positionLoop;
    Dac dac;
  };

  // What an observer has noted since the card was made.
  struct History {
    std::array<uint16_t, kChipBytes / kWordBytes> lastWrites{};
    std::array<int, kAxes> refusedCommands{};
    int watchdogResets = 0;
  };

  Chip(int wiredAxes, double adcSpan, Cycles now);

  // `offset` is even and below kChipBytes.
  uint16_t Read(int offset);
  void Write(int offset, uint16_t value);

  // A bit for each module that has a flag raised.
  uint16_t InterruptSource() const;
  bool HasSelectedIrq(uint32_t irq) const;

  // The next time at which something happens that cannot be made up for later. AdvanceTo must not pass it.
  Cycles NextEvent() const;
  void AdvanceTo(Cycles now);

  // Calls `change` with the machine, and lets the chip see the new state of its digital inputs.
  template <typename Change>
  void ChangeMachine(Change change) {
    change(machine_);
    SampleLocalInputs();
    for (int set = 0; set < kRemoteSets; ++set) TransferRemote(set);
  }
  void SetAnalogInput(int channel, double volts);
  void TurnEncoder(int channel, int32_t counts);

  const Machine& GetMachine() const { return machine_; }
  const Modules& GetModules() const { return modules_; }
  const History& GetHistory() const { return history_; }

 private:
  void Reset(uint16_t mask);
  void ResetMotion();
  void Move(const Dda::Output& pulses, Encoders::Moves moves);
  void SampleLocalInputs();
  void TransferRemote(int set);
  void Trigger(uint32_t dacSources);

  double adcSpan_;
  Cycles now_;
  Machine machine_;
  Modules modules_;
  History history_;
};

}  // namespace virtualcard
