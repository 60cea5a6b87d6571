#include "platform/timer.h"

#include <mutex>
#include <thread>

#include "platform/alarm.h"

namespace platform {

// Shared with the thread, which outlives the timer when a call stops it.
struct PeriodicTimer::State {
  std::unique_ptr<Alarm> alarm;
  std::mutex starting;  // held by Start: the first call may stop the timer, and must find it complete
  std::thread thread;
};

bool PeriodicTimer::Start(std::chrono::milliseconds period, std::function<void()> call) try {
  if (state_ || period.count() <= 0) return false;
  const auto start = std::chrono::steady_clock::now();
  const auto state = std::make_shared<State>();
  state->alarm = Alarm::Create(period);
  if (!state->alarm) return false;

  const std::lock_guard guard(state->starting);
  state->thread = std::thread([state, start, period, call = std::move(call)] {
    { const std::lock_guard started(state->starting); }
    for (auto deadline = start + period; state->alarm->SleepUntil(deadline); deadline += period) call();
  });
  state_ = state;
  return true;
} catch (const std::exception&) {
  return false;
}

void PeriodicTimer::Stop() {
  const std::shared_ptr<State> state = std::move(state_);
  if (!state) return;
  state->alarm->Cancel();
  if (state->thread.get_id() == std::this_thread::get_id()) {
    state->thread.detach();
  } else {
    state->thread.join();
  }
}

}  // namespace platform
