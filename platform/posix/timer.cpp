#include "platform/timer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// Shared with the thread, which outlives the timer when a call stops it.
struct PeriodicTimer::State {
  std::mutex lock;
  std::condition_variable stopRequested;
  bool stopping = false;
  std::thread thread;

  bool SleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock);
    return !stopRequested.wait_until(guard, deadline, [this] { return stopping; });
  }
};

bool PeriodicTimer::Start(std::chrono::milliseconds period, std::function<void()> call) try {
  if (state_ || period.count() <= 0) return false;
  const auto state = std::make_shared<State>();
  const std::lock_guard guard(state->lock);  // the first call may stop the timer: it must find it complete
  state->thread = std::thread([state, period, call = std::move(call), start = std::chrono::steady_clock::now()] {
    for (auto deadline = start + period; state->SleepUntil(deadline); deadline += period) call();
  });
  state_ = state;
  return true;
} catch (const std::exception&) {
  return false;
}

void PeriodicTimer::Stop() {
  const std::shared_ptr<State> state = std::move(state_);
  if (!state) return;
  {
    const std::lock_guard guard(state->lock);
    state->stopping = true;
  }
  state->stopRequested.notify_one();
  if (state->thread.get_id() == std::this_thread::get_id()) {
    state->thread.detach();
  } else {
    state->thread.join();
  }
}

}  // namespace platform
