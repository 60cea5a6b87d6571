// The card's own digital inputs and outputs, the timer and the watchdog.
#pragma once

#include "virtualcard/chip/basics.h"
#include "virtualcard/chip/machine.h"

namespace virtualcard {

class LocalIo {
 public:
  // The inputs that have interrupted, a bit each.
  struct Edges {
    uint32_t ldi, dfi;
  };

  explicit LocalIo(const Machine& machine) : ldi_(machine.Ldi()), dfi_(machine.Dfi()) {}

  uint16_t Read(int offset);
  void Write(int offset, uint16_t value, Cycles now);

  Edges Sample(const Machine& machine);
  uint32_t OutputLevels() const;

  void AdvanceTo(Cycles now);
  Cycles NextEvent() const;
  bool HasWatchdogRunOut() const { return IsWatchdogRunning() && unrefreshedPeriods_ >= watchdogPeriods_; }

  Flags flags;

 private:
  bool IsWatchdogRunning() const;

  uint32_t ldi_, dfi_;
  uint32_t outputs_ = 0;
  uint16_t control_ = 0;
  uint16_t ldiTypes_ = 0, dfiTypes_ = 0;
  uint32_t timerCount_ = 0;
  Ticker timer_;
  uint16_t watchdogPeriods_ = 0;
  int64_t unrefreshedPeriods_ = 0;
};

}  // namespace virtualcard
