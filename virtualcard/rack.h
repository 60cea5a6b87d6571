// The one rack of the process: its cards, their clock and the kernel driver, under one lock.
#pragma once

#include <memory>
#include <mutex>

#include "virtualcard/clock.h"
#include "virtualcard/kernel_driver.h"

namespace virtualcard {

// Any thread reads and writes it, always through a RackVisit.
class Rack {
 public:
  // These return the slot, or -1.
  int AddPci(PciCard::Model model, uint16_t identity);
  int AddIsa(uint16_t base, uint16_t irq, int axes);
  void RemoveAll();
  void RestoreDefaults();

  // Null for an empty slot.
  std::shared_ptr<Card> CardIn(int slot) const;

 private:
  friend class RackVisit;

  Rack() { RestoreDefaults(); }
  static Rack& Instance();
  int Add(std::shared_ptr<Card> card);

  std::mutex mutex_;
  Cards cards_;  // by slot

 public:
  Clock clock{cards_};
  KernelDriver kernelDriver{cards_, clock};
};

// Holds the rack's lock. It finds the rack up to date, and on leaving tells the sleeping interrupt threads of anything
// that now comes sooner than they expect.
class RackVisit {
 public:
  RackVisit() : rack_(Rack::Instance()), lock_(rack_.mutex_) { rack_.clock.CatchUp(); }
  ~RackVisit() { rack_.clock.WakeSleepers(); }

  Rack* operator->() const { return &rack_; }
  Lock& GetLock() { return lock_; }

 private:
  Rack& rack_;
  Lock lock_;
};

}  // namespace virtualcard
