#include "platform/alarm.h"

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

class TimedWait final : public Alarm {
 public:
  bool SleepUntil(std::chrono::steady_clock::time_point deadline) override {
    std::unique_lock guard(lock_);
    return !changed_.wait_until(guard, deadline, [this] { return cancelled_; });
  }

  void Cancel() override {
    const std::lock_guard guard(lock_);
    cancelled_ = true;
    changed_.notify_one();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Alarm> Alarm::Create(std::chrono::milliseconds /*period*/) { return std::make_unique<TimedWait>(); }

}  // namespace platform
