// Start-up and shutdown. Both are called with the system lock, and let go of it while they wait for the tick or for its
// thread; the lifecycle state keeps a second init or close out meanwhile.
#pragma once

#include "mover.h"

namespace motion {

// KOR_OK, KOR_ERR_ARGUMENT or KOR_ERR_FAILED.
int InitSystemBody(bool simulation, double period, const _CARD_ENTRY* cards, uint16_t count);

void CloseSystem();

}  // namespace motion
