// Opening, running, homing and closing the card. The record's running mark is set exactly while a card is open.
#pragma once

#include <string>

#include "tools/cardbench/card/bench.h"

namespace cardbench {

enum class CardModel { kFourAxis, kSixAxis };

// Opens the card with the interrupt routines, writes every module's settings and starts the test pattern. False, with
// nothing changed, when the card cannot be opened.
[[nodiscard]] bool StartCardRun(Bench& bench, CardModel model);

// Opens the card for HomeCard, with only the encoder routines, which count the indexes met.
[[nodiscard]] bool OpenCardForHoming(Bench& bench, CardModel model);

struct HomingResult {
  bool tookCommands = true;        // false when the card stopped taking them and the run was given up
  PerChannel<bool> missedIndex{};  // of the card's axes: met no index on the way out, and so went back to the start
  PerChannel<bool> offIndex{};     // met one, but did not end where its counter reads the latch
};

// Moves every axis out and back to the last index that it passed, and clears the encoders where it ends. No axis
// leaves the stretch of its way out.
[[nodiscard]] HomingResult HomeCard(Bench& bench);

// The message line that reports a homing run.
std::string HomingMessage(const HomingResult& result);

// Resets and closes the card, if one is open.
void CloseCard(Bench& bench);

}  // namespace cardbench
