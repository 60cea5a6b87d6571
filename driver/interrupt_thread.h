// The thread that waits in the kernel driver for one card's interrupt and calls a handler.
//
// Stopping is two calls, because the handler takes the card's lock and runs the caller's routines: the request is made
// under that lock, the wait for the thread outside every lock. The thread shares the ownership of its object, so it may
// outlive the card, as it does when a routine closes its own card.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "driver/kernel_driver.h"

namespace driver {

class InterruptThread {
 public:
  using Handler = std::function<void(const InterruptThread&)>;

  // Enables the interrupt and starts the thread. Null, with the interrupt disabled, when either fails.
  static std::shared_ptr<InterruptThread> StartInterruptThread(const KernelDriver& kernel,
                                                               const device::InterruptBlock& request, Handler handler);

  // Disables the interrupt; the thread ends as soon as the handler has returned. Call under the card's lock.
  void StopInterruptThread(const KernelDriver& kernel);

  // Waits, after the stop, until the handler runs no more. Any number of threads may, with no lock held.
  // An interrupt thread that has itself been stopped does not wait: somebody may be waiting for it.
  void EndInterruptThread();

  bool IsInterruptRunning() const { return !stopped_; }

  InterruptThread(const device::InterruptBlock& request, Handler handler);
  ~InterruptThread();

 private:
  void WaitInterruptLoop();

  const device::InterruptBlock request_;
  const Handler handler_;
  std::atomic<bool> stopped_ = false;
  std::atomic<bool> disabled_ = false;  // the kernel driver has confirmed the stop, so a pending wait returns
  std::atomic<bool> handling_ = false;
  std::mutex joinLock_;
  std::thread thread_;
};

}  // namespace driver
