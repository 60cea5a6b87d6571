// Opening, running, homing and closing the card. The record's running mark is set exactly while a card is open.
#pragma once

#include "tools/cardbench/card/bench.h"

namespace cardbench {

enum class CardModel { kFourAxis, kSixAxis };

// Opens the card with the interrupt routines, writes every module's settings and starts the test pattern. False, with
// nothing changed, when the card cannot be opened.
[[nodiscard]] bool StartCardRun(Bench& bench, CardModel model);

// Opens the card without interrupt routines, for HomeCard.
[[nodiscard]] bool OpenCardForHoming(Bench& bench, CardModel model);

// Moves every axis out and back, and clears the encoders where it ends. False when the card stops taking commands.
[[nodiscard]] bool HomeCard(Bench& bench);

// Resets and closes the card, if one is open.
void CloseCard(Bench& bench);

}  // namespace cardbench
