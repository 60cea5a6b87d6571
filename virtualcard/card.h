// A card as the kernel driver sees it: address ranges and an interrupt line in front of a chip. What lies between the
// two depends on the bus. Any thread may use a card, under the rack's lock.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/device.h"
#include "virtualcard.h"
#include "virtualcard/chip/chip.h"

namespace virtualcard {

namespace device = platform::device;

// The thread tag of the transfers that the kernel driver makes by itself at an interrupt.
inline constexpr uint32_t kKernelThread = 0;
uint32_t ThreadTag();

class Card {
 public:
  struct Range {
    device::ItemKind kind;
    uint32_t address, length;
    uint16_t space;               // as the access log shows it
    uint32_t unit;                // the bytes of one bus cycle: a wider transfer is split, a narrower one fails
    std::vector<uint8_t> memory;  // all there is to a memory range
  };

  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;
  virtual ~Card() = default;

  Range* FindRange(device::ItemKind kind, uint32_t address);
  // Whether the transfer is one that this thread may make and that lies within the card.
  bool Accepts(const device::Transfer& transfer, uint32_t thread);
  // False, with nothing done, unless the card accepts the transfer.
  bool Perform(device::Transfer& transfer, uint32_t thread);

  virtual bool CanRegister(const device::ResourceItem& interrupt) const = 0;
  // The line is level-triggered, but interrupts again only after time has moved or the chip was quiet: a handler that
  // leaves a flag standing does not stop the clock.
  bool IsInterrupting(uint32_t irq) const;
  void Acknowledge() { acknowledged_ = true; }
  void AdvanceTo(Cycles now);

  // Null unless the space is plain memory.
  uint8_t* Memory(int space);
  uint16_t LastWrite(int offset);
  bool Has(unsigned fault) const { return (faults & fault) != 0; }

  Chip chip;
  unsigned faults = 0;
  std::optional<device::WaitResult> stray;  // ends the next interrupt wait
  bool logging = false;
  std::deque<VCARD_Access> log;

 protected:
  Card(int wiredAxes, double adcSpan, Cycles now) : chip(wiredAxes, adcSpan, now) {}

  // One bus cycle in a port range. It fills in the value read, and may say more exactly what was reached.
  virtual void AccessPort(VCARD_Access& access) = 0;
  virtual bool PassesInterrupts(uint32_t irq) const = 0;
  void AccessChip(VCARD_Access& access);

  std::vector<Range> ranges_;

 private:
  void Access(Range& range, VCARD_Access& access);

  bool acknowledged_ = false;
};

}  // namespace virtualcard
