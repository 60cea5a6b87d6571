// Register access for the exports. Everything that one export does to a card is one `Access` under the card's lock, so
// no other thread comes between a shadow and its write, the two words of a counter, or an ISA page and its register.
#pragma once

#include <optional>

#include "driver/card.h"

namespace driver {

// The first failure sticks: later writes do nothing, later reads give 0 and no shadow changes any more. So a sequence
// is written without checks, and asked once at its end.
class Access {
 public:
  explicit Access(Card& openCard) : card(openCard) {}

  bool Ok() const { return ok_; }
  // Fails the access unless the condition holds. Returns Ok().
  bool Require(bool condition) { return ok_ = ok_ && condition; }

  uint16_t Read(Register at);
  uint16_t Read(Field field) { return field.Extract(Read(field.in)); }
  void Write(Register at, uint16_t word);
  // Two registers, the low word first.
  uint32_t ReadLong(Register low);
  void WriteLong(Register low, uint32_t value);

  uint16_t Shadow(Field field) const { return field.Extract(card.shadows[field.in].value); }
  // Changes a field of the shadow and writes the whole word. Fails on a value that does not fit.
  void Set(Field field, uint16_t value);
  // Lets a gated field reach the chip, or holds it back.
  void Gate(Field field, bool enabled);
  // Writes the shadow with the bit set, then without it.
  void Strobe(Field bit);

  Card& card;
  std::optional<uint16_t> page;  // of a paged bus, once this access has selected one

 private:
  void Store(Register at, Shadows::Word word);

  bool ok_ = true;
};

// Runs `action(access)` as one step on the card. False when the card is not open or the access fails.
template <typename Action>
bool OnCard(uint16_t index, Action action) {
  Card* const card = FindCard(index);
  if (!card) return false;
  const std::lock_guard guard(card->lock);
  if (!card->IsCardOpen()) return false;
  Access access(*card);
  action(access);
  return access.Ok();
}

// The same for a getter: `*out` takes the result of `query(access)`, and stays as it is on any failure.
template <typename Value, typename Query>
bool AskCard(uint16_t index, Value* out, Query query) {
  Value value{};
  if (!out || !OnCard(index, [&](Access& access) { value = static_cast<Value>(query(access)); })) return false;
  *out = value;
  return true;
}

// The steps that most exports consist of.
bool WriteRegister(uint16_t card, Register at, uint16_t word);
bool WriteLongRegister(uint16_t card, Register low, uint32_t value);
bool ReadField(uint16_t card, Field field, int16_t* out);
bool ReadCounter(uint16_t card, Register low, int32_t* out);
bool SetShadowField(uint16_t card, Field field, uint16_t value);
bool GetShadowField(uint16_t card, Field field, int16_t* out);
bool StrobeBit(uint16_t card, Field bit);
// An interrupt on the edges of a signal: `edge` is a VARNO_EDGE value, and counts only while the interrupt is enabled.
bool SetEdgeType(uint16_t card, Field field, uint16_t edge);
bool EnableEdgeInterrupt(uint16_t card, Field field, bool enabled);

}  // namespace driver
