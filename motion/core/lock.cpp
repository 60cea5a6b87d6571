#include "motion/core/lock.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "motion/core/lasting.h"

namespace motion {
namespace {

Lasting<std::mutex> gMutex;  // not constinit: MinGW constructs a mutex at load time
constinit std::atomic<bool> gTickWaits = false;
constinit thread_local int tDepth = 0;

void LockAsCaller() {
  while (gTickWaits.load(std::memory_order_relaxed)) std::this_thread::yield();
  gMutex->lock();
}

void LockAsTick() {
  if (gMutex->try_lock()) return;
  gTickWaits.store(true, std::memory_order_relaxed);
  gMutex->lock();
  gTickWaits.store(false, std::memory_order_relaxed);
}

void Lock(SystemGuard::Priority priority) { priority == SystemGuard::Priority::kTick ? LockAsTick() : LockAsCaller(); }

}  // namespace

SystemGuard::SystemGuard(Priority priority) {
  if (tDepth++ == 0) Lock(priority);
}

SystemGuard::~SystemGuard() {
  if (--tDepth == 0) gMutex->unlock();
}

SystemRelease::SystemRelease(SystemGuard::Priority priority) : priority_(priority) {
  tDepth = 0;
  gMutex->unlock();
}

SystemRelease::~SystemRelease() {
  Lock(priority_);
  tDepth = 1;
}

bool IsInsideProcedure() { return tDepth > 1; }

}  // namespace motion
