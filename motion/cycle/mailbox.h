// The mailbox, through which an export has a card request carried out inside the tick, between two steps of the motion.
// Everything here is called with the system lock.
#pragma once

#include "motion/card/gains.h"
#include "motion/cycle/requests.h"

namespace motion {

// Waits for the tick, and so lets go of the lock. Returns KOR_OK; KOR_ERR_FAILED when the operation failed; or
// KOR_ERR_NOT_RUNNING or KOR_ERR_TIMEOUT, and then the request has not run and never will. In simulation the tick drops
// the request, which counts as done.
int PostCardRequest(const CardRequest& request);

// The supervisor's part: runs what has been posted, oldest first.
void RunCardRequest();

// Carries out the request of a module wrapper in the way of the bus: at once on PCI, through the mailbox on ISA. The
// results are those of PostCardRequest. Either pci/ or isa/ defines it.
int SubmitModuleRequest(CardRequest request);

constexpr int ResultOf(bool done) { return done ? KOR_OK : KOR_ERR_FAILED; }
inline int RunAtOnce(const CardRequest& request) { return ResultOf(ExecuteCardRequest(request)); }

inline int DisablePosReady(uint16_t card) { return SubmitModuleRequest({.code = REQ_DISABLE_POS_READY, .card = card}); }

}  // namespace motion
