// Returns from main while a card's routine is busy with the library. Passes by ending, with status 0.
#include <atomic>
#include <thread>

#include "tests/driver/bus.h"

namespace {

std::atomic<int> ticks = 0;

void CHIPWAY_CALL Tick(void* /*condition*/) {
  ++ticks;
  for (int i = 0; i < 100; ++i) VARNO_LIO_ServoOn(0, 0);
}

}  // namespace

int main() {
  VCARD_RemoveAll();
  AddCard(0, 6);
  if (!InitCard(0, 6, {Tick}) || !VARNO_DDA_SetTime(0.5F, 0, 0) || !VARNO_DDA_EnableCycleInt(0)) return 1;
  while (ticks < 3) std::this_thread::yield();
  return 0;
}
