#include "tests/motion/stepped/clock.h"

#include <thread>

#include "platform/timer.h"

namespace {

std::function<void()> gTick;
std::thread gFirstTick;  // the init waits for one

void AwaitFirstTick() {
  if (gFirstTick.joinable()) gFirstTick.join();
}

}  // namespace

bool platform::PeriodicTimer::Start(std::chrono::milliseconds, std::function<void()> call) {
  gTick = std::move(call);
  gFirstTick = std::thread(gTick);
  return true;
}

void platform::PeriodicTimer::Stop() { AwaitFirstTick(); }

void StepSimulation(int ticks) {
  AwaitFirstTick();
  while (ticks-- > 0) gTick();
}
