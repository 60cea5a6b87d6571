// Leaves the program in mid-motion, on the default rack: by returning from main, or from the cycle routine, with cards
// or in simulation. Passes by ending, with status 0.
#include <atomic>
#include <cstdlib>
#include <string_view>

#include "mover.h"

namespace {

constexpr int kTicksBeforeExit = 20;

std::atomic<int> ticks = 0;
bool exitFromRoutine = false;

void MOVER_CALL Tick(void* /*condition*/) {
  KOR_Coil(1, 0.1, 0.01, 1, 1, KOR_COIL_END_ANYWHERE, 0);
  if (++ticks == kTicksBeforeExit && exitFromRoutine) std::exit(0);
}

// The tick goes on while the program's own objects are destroyed, and they may still call the library.
struct Straggler {
  ~Straggler() {
    KOR_TimeDelay(5);
    if (KOR_GetMotionStatus(0) != KOR_STATUS_MOVING) std::_Exit(1);
  }
} straggler;

}  // namespace

int main(int count, char** arguments) {
  const std::string_view how = count > 1 ? arguments[1] : "";
  const _CARD_ENTRY card = {CARD_TYPE, 0x240, 7, 0};
  exitFromRoutine = how == "FromTheRoutine";
  if ((how == "InSimulation" ? KOR_InitSimulation : KOR_InitSystem)(1, &card, 1) != KOR_OK) return 1;
  KOR_LineX(1e6, 0);
  KOR_SetCycleInterruptRoutine(Tick);
  while (exitFromRoutine || ticks < kTicksBeforeExit) KOR_TimeDelay(1);
  return 0;
}
