// The one shape of the module wrappers, on both buses. A wrapper names its request, its target and whether its own
// arguments are sound; it then returns the first of these that applies:
//   KOR_ERR_NOT_RUNNING  the system is not running
//   KOR_ERR_ARGUMENT     the target or an argument is out of range
//   KOR_ERR_NOT_RUNNING  the card is not open
//   KOR_ERR_CLOSED_LOOP  the position loop owns the analogue output
// or else what becomes of the request.
#pragma once

#include "motion/api/guards.h"
#include "motion/card/access.h"
#include "motion/cycle/mailbox.h"

namespace motion::wrapper {

struct Target {
  // "Any" is whatever could exist, "valid" what this system has. So the two differ in their error for a closed card.
  // kOpenCard has no range: a card that cannot exist is one that is not open.
  enum Kind { kAnyCard, kValidCard, kOpenCard, kAnyChannel, kValidChannel, kLocalInput, kRemote };

  Kind kind;
  uint16_t card;
  uint16_t unit = 0;
  uint16_t port = 0;
  uint32_t dacChannels = 0;  // a mask of the analogue outputs that the request takes from the position loop
  bool needsOpenCard = true;

  CardRequest Request(_CARD_REQUEST_CODE code) const { return {code, card, unit, port}; }
};

constexpr Target AnyCard(uint16_t card) { return {Target::kAnyCard, card}; }
constexpr Target ValidCard(uint16_t card) { return {Target::kValidCard, card}; }
constexpr Target OpenedCard(uint16_t card) { return {Target::kOpenCard, card}; }
constexpr Target AnyChannel(uint16_t channel, uint16_t card) { return {Target::kAnyChannel, card, channel}; }
constexpr Target ValidChannel(uint16_t channel, uint16_t card) { return {Target::kValidChannel, card, channel}; }
constexpr Target LocalInput(uint16_t input, uint16_t card) { return {Target::kLocalInput, card, input}; }
constexpr Target RemoteSet(uint16_t set, uint16_t card) { return {Target::kRemote, card, set}; }
constexpr Target RemotePort(uint16_t set, uint16_t port, uint16_t card) { return {Target::kRemote, card, set, port}; }

inline constexpr uint16_t kMostDivider = 255;

// The checks after the first; KOR_OK when all pass.
int CheckTarget(const Target& target, bool sound);

template <class Body>
int WithTarget(const Target& target, bool sound, Body body) {
  return WhenRunning([&]() -> int {
    const int error = CheckTarget(target, sound);
    return error != KOR_OK ? error : body();
  });
}

int Send(_CARD_REQUEST_CODE code, const Target& target);
int Set(_CARD_REQUEST_CODE code, const Target& target, uint32_t value, bool sound = true);
// Sound when the value is finite and no further from 0 than `most`.
int SetAnalogue(_CARD_REQUEST_CODE code, const Target& target, double value, double most);
int Get(_CARD_REQUEST_CODE code, const Target& target, void* place);

int SetDivider(_CARD_REQUEST_CODE code, const Target& target, uint32_t divider);
// Sets the divider that takes a module from `fullRate`, its rate at divider 0, down to `rate` or just above.
int SetUpdateRate(_CARD_REQUEST_CODE code, const Target& target, double rate, double fullRate);

}  // namespace motion::wrapper
