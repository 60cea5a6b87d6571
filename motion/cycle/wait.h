// How an export waits for the tick. A thread that is inside a caller's interrupt routine may be the very one that the
// tick needs, so it does the tick's work itself instead of sleeping.
#pragma once

#include <cstdint>

namespace motion {

// Marks this thread while it runs a caller's interrupt or cycle routine, which it does without the system lock.
class UserRoutineScope {
 public:
  UserRoutineScope();
  UserRoutineScope(const UserRoutineScope&) = delete;
  UserRoutineScope& operator=(const UserRoutineScope&) = delete;
  ~UserRoutineScope();
};

bool IsCallbackRunning();  // on this thread

void SleepMs(int32_t ms);

// Both are called with the system lock and let go of it while they sleep, so any group may be gone afterwards. They
// return false when waiting is of no use: the system has been closed, or the export was called by a procedure.
bool WaitOneCycle();      // in a routine: one supervisor step
bool StepGroupOrSleep();  // in a routine: one step of the groups and of the supervisor

// How many such rounds an export waits.
int32_t WaitRounds();

// Waits until `done`, which is tested with the system lock held. False when it never was.
template <class Condition>
bool WaitForTick(Condition done, bool (*wait)() = WaitOneCycle) {
  for (int32_t rounds = WaitRounds(); !done(); --rounds) {
    if (rounds == 0 || !wait()) return done();
  }
  return true;
}

}  // namespace motion
