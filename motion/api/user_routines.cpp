// The setters of the caller's interrupt routines, which may be used before the init.
#include <functional>

#include "motion/core/lock.h"
#include "motion/cycle/routines.h"

using namespace motion;

namespace {

// `pick` chooses one of the card's routines.
template <class Pick>
int Install(ISR_FUNCTION routine, uint16_t card, Pick pick) {
  const SystemGuard guard;
  if (!IsCardValid(card)) return KOR_ERR_ARGUMENT;
  std::invoke(pick, gUserRoutines[card]) = routine;
  return KOR_OK;
}

}  // namespace

int MOVER_CALL KOR_SetLIORoutine(ISR_FUNCTION routine, uint16_t card) {
  return Install(routine, card, &UserRoutines::lio);
}

int MOVER_CALL KOR_SetLIORoutineEx(ISR_FUNCTION routine, uint16_t card) {
  return Install(routine, card, &UserRoutines::lioEx);
}

int MOVER_CALL KOR_SetENCRoutine(ISR_FUNCTION routine, int16_t bank, uint16_t card) {
  if (!routine) return KOR_ERR_ARGUMENT;
  return Install(routine, card, [bank](UserRoutines& routines) -> UserRoutine& { return routines.enc[bank != 0]; });
}

int MOVER_CALL KOR_SetENCRoutineEx(ISR_FUNCTION routine, uint16_t card) {
  return Install(routine, card, &UserRoutines::encEx);
}

int MOVER_CALL KOR_SetADCRoutine(ISR_FUNCTION routine, uint16_t card) {
  return routine ? Install(routine, card, &UserRoutines::adc) : KOR_ERR_ARGUMENT;
}

int MOVER_CALL KOR_SetRIORoutine(ISR_FUNCTION routine, uint16_t set, uint16_t card) {
  if (set >= kRioSets || card >= kCards) return KOR_ERR_ARGUMENT;
  gUserRoutines[card].rio[set] = routine;
  return KOR_OK;
}

int MOVER_CALL KOR_SetRIORoutineEx(ISR_FUNCTION routine, uint16_t card) {
  return Install(routine, card, &UserRoutines::rioEx);
}

int MOVER_CALL KOR_SetPCLRoutine(ISR_FUNCTION routine, uint16_t card) {
  return Install(routine, card, &UserRoutines::pcl);
}
