#include "driver/access.h"

#include "driver/bus.h"

namespace driver {

uint16_t Access::Read(Register at) { return bus::ReadChipWord(*this, at.offset); }

void Access::Write(Register at, uint16_t word) { bus::WriteChipWord(*this, at.offset, word); }

uint32_t Access::ReadLong(Register low) {
  const uint32_t lowWord = Read(low);  // makes the chip hold the high word
  const uint32_t highWord = Read(low.Next());
  return highWord << 16 | lowWord;
}

void Access::WriteLong(Register low, uint32_t value) {
  Write(low, value & 0xFFFF);
  Write(low.Next(), value >> 16);
}

// The shadow follows the write: a change that was reported as failed must not reach the chip with the next one.
void Access::Store(Register at, Shadows::Word word) {
  Write(at, word.value & (word.enables | ~at.gated));
  if (ok_) card.shadows[at] = word;
}

void Access::Set(Field field, uint16_t value) {
  if (!Require(value <= field.Max())) return;
  const Shadows::Word word = card.shadows[field.in];
  Store(field.in, {field.Insert(word.value, value), word.enables});
}

void Access::Gate(Field field, bool enabled) {
  const Shadows::Word word = card.shadows[field.in];
  Store(field.in, {word.value, field.Insert(word.enables, enabled ? field.Max() : 0)});
}

void Access::Strobe(Field bit) {
  const uint16_t word = card.shadows[bit.in].value;
  Write(bit.in, bit.Insert(word, 1));
  Write(bit.in, word);
}

bool WriteRegister(uint16_t card, Register at, uint16_t word) {
  return OnCard(card, [&](Access& access) { access.Write(at, word); });
}

bool WriteLongRegister(uint16_t card, Register low, uint32_t value) {
  return OnCard(card, [&](Access& access) { access.WriteLong(low, value); });
}

bool ReadField(uint16_t card, Field field, int16_t* out) {
  return AskCard(card, out, [&](Access& access) { return access.Read(field); });
}

bool ReadCounter(uint16_t card, Register low, int32_t* out) {
  return AskCard(card, out, [&](Access& access) { return access.ReadLong(low); });
}

bool SetShadowField(uint16_t card, Field field, uint16_t value) {
  return OnCard(card, [&](Access& access) { access.Set(field, value); });
}

bool GetShadowField(uint16_t card, Field field, int16_t* out) {
  return AskCard(card, out, [&](Access& access) { return access.Shadow(field); });
}

bool StrobeBit(uint16_t card, Field bit) {
  return OnCard(card, [&](Access& access) { access.Strobe(bit); });
}

bool SetEdgeType(uint16_t card, Field field, uint16_t edge) {
  return edge <= VARNO_EDGE_BOTH && SetShadowField(card, field, edge + 1);
}

bool EnableEdgeInterrupt(uint16_t card, Field field, bool enabled) {
  return OnCard(card, [&](Access& access) { access.Gate(field, enabled); });
}

}  // namespace driver
