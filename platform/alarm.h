// How the thread of a periodic timer sleeps: the one part of the timer that differs by operating system.
#pragma once

#include <chrono>
#include <memory>

namespace platform {

class Alarm {
 public:
  // For deadlines that are whole periods from now. Null when the system refuses.
  static std::unique_ptr<Alarm> Create(std::chrono::milliseconds period);
  virtual ~Alarm() = default;

  // Wakes at most a millisecond early. False once the alarm is cancelled.
  virtual bool SleepUntil(std::chrono::steady_clock::time_point deadline) = 0;

  // From any thread: ends the present sleep and all later ones.
  virtual void Cancel() = 0;
};

}  // namespace platform
