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

// Called with the system lock. In a routine it runs one supervisor step; otherwise it sleeps without the lock, so any
// group may be gone afterwards. False when waiting is of no use: the system has been closed, or the export was called
// by a procedure.
bool WaitOneCycle();

// How many such rounds an export waits.
int32_t WaitRounds();

// Waits until `done`, which is tested with the system lock held. False when it never was.
template <class Condition>
bool WaitForTick(Condition done) {
  for (int32_t rounds = WaitRounds(); !done(); --rounds) {
    if (rounds == 0 || !WaitOneCycle()) return done();
  }
  return true;
}

}  // namespace motion
