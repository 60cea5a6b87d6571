#include "motion/cycle/wait.h"

#include <chrono>
#include <thread>

#include "motion/core/lock.h"
#include "motion/core/numeric.h"
#include "motion/core/system.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/tick_watch.h"

namespace motion {
namespace {

constinit thread_local int tUserRoutines = 0;

}  // namespace

UserRoutineScope::UserRoutineScope() { ++tUserRoutines; }
UserRoutineScope::~UserRoutineScope() { --tUserRoutines; }

bool IsCallbackRunning() { return tUserRoutines > 0; }

void SleepMs(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool WaitOneCycle() {
  if (IsInsideProcedure() || !IsSystemInitialised()) return false;
  if (IsCallbackRunning()) {
    RunSupervisorStep();
  } else {
    {
      const SystemRelease release;
      SleepMs(1);
    }
    WatchTick();  // a wait for a tick that has stopped may be what brings it back
  }
  return IsSystemInitialised();
}

int32_t WaitRounds() {
  constexpr double kRoundsAtOneMs = 2000;
  constexpr double kFewestPeriods = 10;  // a round is 1 ms of sleep
  return std::max(TicksFor(kRoundsAtOneMs, GetCyclePeriod()), TicksFor(kFewestPeriods * GetCyclePeriod(), 1));
}

}  // namespace motion
