// An ordinary wait on Windows ends on a grid of about 16 ms; the multimedia timer keeps to 1 ms. It sets an event and
// calls nothing, since all callbacks of a process share one thread, and a program's own may be waiting for the tick.
#include "platform/alarm.h"

#include <atomic>

#include "platform/windows/handle.h"

namespace platform {
namespace {

constexpr std::chrono::duration<UINT, std::milli> kResolution{1};
constexpr UINT kBestAccuracy = 0;

class MultimediaTimer final : public Alarm {
 public:
  MultimediaTimer() { timeBeginPeriod(kResolution.count()); }

  ~MultimediaTimer() override {
    if (timer_ != 0) timeKillEvent(timer_);
    timeEndPeriod(kResolution.count());
  }

  bool Start(std::chrono::milliseconds period) {
    if (!beat_) return false;
    timer_ =
        timeSetEvent(static_cast<UINT>(period.count()), kBestAccuracy, reinterpret_cast<LPTIMECALLBACK>(beat_.get()), 0,
                     TIME_PERIODIC | TIME_CALLBACK_EVENT_SET | TIME_KILL_SYNCHRONOUS);
    return timer_ != 0;
  }

  // Beats that nobody waits for merge into one, so it is the clock that says whether the deadline has come.
  bool SleepUntil(std::chrono::steady_clock::time_point deadline) override {
    while (!cancelled_ && std::chrono::steady_clock::now() + kResolution < deadline) {
      WaitForSingleObject(beat_.get(), INFINITE);
    }
    return !cancelled_;
  }

  void Cancel() override {
    cancelled_ = true;
    SetEvent(beat_.get());
  }

 private:
  const UniqueHandle beat_{CreateEventW(nullptr, /*bManualReset=*/FALSE, /*bInitialState=*/FALSE, nullptr)};
  MMRESULT timer_ = 0;
  std::atomic<bool> cancelled_ = false;
};

}  // namespace

std::unique_ptr<Alarm> Alarm::Create(std::chrono::milliseconds period) {
  auto timer = std::make_unique<MultimediaTimer>();
  return timer->Start(period) ? std::move(timer) : nullptr;
}

}  // namespace platform
