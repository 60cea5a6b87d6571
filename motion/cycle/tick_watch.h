// The callers' watch on the tick. The first card's interrupt drives the tick, so a card that stops interrupting, or
// one that no longer answers, would leave every group as the last tick left it: moving, for ever, while its motors run
// out their FIFOs and stand.
//
// Time is taken from the cards themselves: a FIFO loses one command a period, and only a tick fills it again. So a
// card whose clock stands, a paused virtual card or one held in a debugger, never trips the watch, however long the
// caller waits. Only a card that does not answer at all is judged by the computer's clock, which is all there is then.
//
// Everything here runs under the system lock.
#pragma once

#include "motion/output/group_hw.h"

namespace motion {

// At the end of every tick in card mode: the tick is alive, and this is what it has left in the FIFOs.
void NoteTick();

// From every export of a running system in card mode. When the tick is late, well within the time that the FIFOs last,
// it touches every card, which lets a card interrupt again that could not take back its interrupt. When the tick is
// overdue it looks at the cards, and once they show that the tick has missed too many periods, every group gets
// KOR_FAULT_PULSE_SPEED, its FIFOs are erased where the card answers, and the system counts as stalled until the next
// tick.
void WatchTick();

// Whether the pulses that the group's channels last took have had the time to leave their FIFOs: the card has said
// that they are empty, or the periods since it last answered would have emptied them. The periods are the tick's,
// and the computer's clock's while the tick is stalled.
bool HavePulsesRunOut(const _GROUP_HW_STATE& hw);

// From every tick and every export in card mode. A card whose watchdog has certainly run out by now is taken as the
// trip left it: every module reset, its groups in error with KOR_FAULT_PULSE_SPEED, and every reading of it false until
// the next init. A trip of the first card stops the tick, as the watch does.
void WatchWatchdogs();

}  // namespace motion
