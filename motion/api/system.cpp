// Exports: the system, its groups, the caller's locks and the kernel's hooks.
#include <cstring>
#include <mutex>

#include "motion/api/guards.h"
#include "motion/cycle/lifecycle.h"
#include "motion/cycle/tick.h"
#include "motion/cycle/wait.h"
#include "motion/kernel/transforms.h"

using namespace motion;

namespace {

constexpr char kVersion[] = "5.10";

// Recursive, and deaf to an unlock by a thread that does not hold it.
template <int Which>
class CallerLock {
 public:
  static void Lock() {
    if (depth_++ == 0) mutex_->lock();
  }
  static void Unlock() {
    if (depth_ > 0 && --depth_ == 0) mutex_->unlock();
  }

 private:
  static inline Lasting<std::mutex> mutex_;
  static inline constinit thread_local int depth_ = 0;
};

using GroupLock = CallerLock<0>;
using RemoteIoLock = CallerLock<1>;

int Init(bool simulation, double period, const _CARD_ENTRY* cards, uint16_t count) {
  const SystemGuard guard;
  return InitSystemBody(simulation, period, cards, count);
}

// A procedure cannot take down what the tick is working on.
template <class Body>
int TakeDown(Body body) {
  const SystemGuard guard;
  if (IsInsideProcedure()) return KOR_ERR_FAILED;
  body();
  return KOR_OK;
}

template <class Body>
int BeforeInit(Body body) {
  const SystemGuard guard;
  if (IsSystemInitialised()) return KOR_ERR_FAILED;
  body();
  return KOR_OK;
}

}  // namespace

int MOVER_CALL KOR_InitSystem(int32_t period, const _CARD_ENTRY* cards, uint16_t count) {
  return Init(false, period, cards, count);
}
int MOVER_CALL KOR_InitSystemEx(double period, const _CARD_ENTRY* cards, uint16_t count) {
  return Init(false, period, cards, count);
}
int MOVER_CALL KOR_InitSimulation(int32_t period, const _CARD_ENTRY* cards, uint16_t count) {
  return Init(true, period, cards, count);
}
int MOVER_CALL KOR_CloseSystem() { return TakeDown(CloseSystem); }

void MOVER_CALL KOR_GetVersion(char* text) {
  if (text) std::memcpy(text, kVersion, sizeof kVersion);
}

int MOVER_CALL KOR_CreateGroup(int32_t x, int32_t y, int32_t z, int32_t u, int32_t v, int32_t w, uint16_t card) {
  return KOR_CreateGroupEx(x, y, z, u, v, w, card, kDefaultQueueSize);
}

int MOVER_CALL KOR_CreateGroupEx(int32_t x, int32_t y, int32_t z, int32_t u, int32_t v, int32_t w, uint16_t card,
                                 int32_t queueSize) {
  const SystemGuard guard;
  return CreateGroup(card, {x, y, z, u, v, w}, queueSize);
}

int MOVER_CALL KOR_CloseGroup(uint16_t group) {
  const SystemGuard guard;
  _GROUP_HW_STATE* hw = FindGroupHw(group);
  if (!hw) return KOR_ERR_ARGUMENT;
  if (IsInsideProcedure()) return KOR_ERR_FAILED;
  CloseGroup(*hw);
  return KOR_OK;
}

int MOVER_CALL KOR_CloseAllGroups() { return TakeDown(CloseAllGroups); }

int MOVER_CALL KOR_SetMirrorAxis(int32_t x, int32_t y, int32_t z, int32_t u, int32_t v, int32_t w, uint16_t group) {
  const SystemGuard guard;
  _GROUP_HW_STATE* hw = FindGroupHw(group);
  if (!hw) return KOR_ERR_ARGUMENT;
  // A motor that joined or left a move under way would have to do so in one tick.
  if (IsSystemRunning() && GetMotionStatus(*hw) != KOR_STATUS_HELD && !IsGroupStopped(*hw)) return KOR_ERR_NOT_STOPPED;
  return SetMirrorChannels(*hw, {x, y, z, u, v, w}) ? hw->card : KOR_ERR_ARGUMENT;
}

void MOVER_CALL KOR_LockAccessGroup() { GroupLock::Lock(); }
void MOVER_CALL KOR_UnlockAccessGroup() { GroupLock::Unlock(); }
void MOVER_CALL KOR_LockAccessRemoteIO() { RemoteIoLock::Lock(); }
void MOVER_CALL KOR_UnlockAccessRemoteIO() { RemoteIoLock::Unlock(); }

int MOVER_CALL KOR_SetKinematicTrans(_FORWARD_TRANS_PROC forward, _INVERSE_TRANS_PROC inverse, uint32_t userDataSize,
                                     _TRANS_INIT_PROC init) {
  return BeforeInit([&] { SetKinematicTransforms(forward, inverse, userDataSize, init); });
}

int MOVER_CALL KOR_SetPreProcessMotionCommandCallback(_PREPROCESS_PROC procedure) {
  return BeforeInit([&] { SetPreprocessProc(procedure); });
}

int MOVER_CALL KOR_SetCycleInterruptRoutine(ISR_FUNCTION routine) {
  const SystemGuard guard;
  SetCycleRoutine(routine);
  return KOR_OK;
}

void MOVER_CALL KOR_SetCondition() {}
void MOVER_CALL KOR_TimeDelay(int32_t ms) { SleepMs(ms); }
