// The clock of a simulated system: calls one function at a fixed period on a thread of its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Deadlines are absolute, so the timer never drifts: calls that are late follow each other at once until the count
// has caught up. Start and Stop must not race with each other.
class PeriodicTimer {
 public:
  PeriodicTimer() = default;
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;
  ~PeriodicTimer() { Stop(); }

  // The first call comes one period from now. False when the timer already runs or the system refuses.
  bool Start(std::chrono::milliseconds period, std::function<void()> call);

  // Waits for a running call, unless it is that call which stops the timer. No call begins afterwards.
  void Stop();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
