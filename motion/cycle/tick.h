// The tick, the library's heartbeat: once a period it reads the cards, lets every group plan a step and has the
// supervisor output it. It allocates nothing and never sleeps.
#pragma once

#include "chipway.h"

namespace motion {

// The first card's DDA interrupt routine, or the simulation timer's call with a null condition.
void CHIPWAY_CALL OnCycleTick(void* condition);

// The caller's routine at the start of each tick, or null. With the system lock.
void SetCycleRoutine(ISR_FUNCTION routine);

}  // namespace motion
