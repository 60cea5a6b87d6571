// From a card's interrupt to the caller's routines. The bus supplies the handler, which does what its hardware needs
// around DispatchInterrupts.
#pragma once

#include "driver/access.h"

namespace driver {

// One opening of a card, as its interrupt thread sees it. The routines belong to the thread and not to the card index,
// so no later init can call them.
struct Service {
  const InterruptThread& thread;
  uint16_t card;
  const Routines& routines;

  // OnCard, for as long as this opening lasts: once the thread is stopped, the index may stand for another card.
  template <typename Action>
  bool Step(Action action) const {
    return OnCard(card, [&](Access& access) {
      if (access.Require(thread.IsInterruptRunning())) action(access);
    });
  }
};

// Serves the interrupting modules, in their order, until none is left.
void DispatchInterrupts(const Service& service);

// Starts the card's thread, or fails the access. `request` needs no interrupt handle. A null routine takes the card's
// default from VARNO_SetISRFunction, if it has one. The handler's first step waits for the card's lock, so an init is
// complete before any routine runs.
void BeginInterruptThread(Access& access, device::InterruptBlock request, void (*handler)(const Service&),
                          Routines routines);

}  // namespace driver
