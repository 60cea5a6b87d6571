// The table of the twelve card indexes and its locks.
//
// Lock order: the opening lock, then one card's lock. Neither is held while a caller's routine runs, while a thread is
// waited for or while a message box shows.
#pragma once

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "chipway.h"
#include "driver/card_record.h"
#include "driver/registers.h"

namespace driver {

// The chip's modules, in the order of the interrupt source register and of an init's routines.
enum Module { kDda, kEnc012, kEnc345, kEnc678, kRio0, kRio1, kAdc, kLio, kPcl, kModules };

using Routines = std::array<ISR_FUNCTION, kModules>;

// What the write-only registers were last set to. All 0 while the card is closed.
struct Shadows {
  struct Word {
    uint16_t value = 0;
    uint16_t enables = 0;  // of the register's gated bits
  };

  std::array<Word, reg::kCount> words{};
  uint32_t outputs = 0;  // LDO, with the four bits that the card lacks

  Word& operator[](Register at) { return words[at.offset / 2]; }
  // The copies of a module's page of registers, as a reset of the module leaves them.
  void ClearPage(int page) { std::fill_n(words.begin() + page * reg::kPageWords, reg::kPageWords, Word{}); }
};

// Any thread reads and writes a card under its `lock`. The record comes and goes under the opening lock as well, so
// either lock keeps an open card open.
struct Card {
  std::mutex lock;
  uint16_t index = 0;
  std::optional<CardRecord> record;
  Shadows shadows;
  uint16_t type = CARD_PCI_4AXIS;  // as the last init set it
  float ddaPeriod = 0;             // ms
  Routines defaultRoutines{};

  bool IsCardOpen() const { return record.has_value(); }
  bool HasFourAxes() const { return type == CARD_PCI_4AXIS || type == CARD_ISA_4AXIS; }
};

// Null for an index above 11.
Card* FindCard(uint16_t index);

std::mutex& OpeningLock();

// Both locks, for opening or closing a card in one step.
class OpeningGuard {
 public:
  explicit OpeningGuard(Card& card) : opening_(OpeningLock()), card_(card.lock) {}

 private:
  const std::lock_guard<std::mutex> opening_, card_;
};

}  // namespace driver
