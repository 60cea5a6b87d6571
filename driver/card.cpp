#include "driver/card.h"

#include <cstddef>
#include <new>

namespace driver {
namespace {

struct CardTable {
  std::mutex openingLock;
  std::array<Card, VARNO_MAX_CARDS> cards;

  CardTable() {
    for (size_t i = 0; i < cards.size(); ++i) cards[i].index = i;
  }
};

// Never destroyed: a program may exit with a card open, and that card's thread runs to the very end.
CardTable& Table() {
  alignas(CardTable) static std::byte storage[sizeof(CardTable)];
  static CardTable* const table = new (storage) CardTable;
  return *table;
}

}  // namespace

Card* FindCard(uint16_t index) { return index < VARNO_MAX_CARDS ? &Table().cards[index] : nullptr; }

std::mutex& OpeningLock() { return Table().openingLock; }

}  // namespace driver
