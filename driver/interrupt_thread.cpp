#include "driver/interrupt_thread.h"

#include <chrono>

namespace driver {
namespace {

constexpr std::chrono::milliseconds kRetryPause{1};

thread_local const InterruptThread* thisThread = nullptr;

}  // namespace

InterruptThread::InterruptThread(const device::InterruptBlock& request, Handler handler)
    : request_(request), handler_(std::move(handler)) {}

InterruptThread::~InterruptThread() {
  if (thread_.joinable()) thread_.detach();
}

std::shared_ptr<InterruptThread> InterruptThread::StartInterruptThread(const KernelDriver& kernel,
                                                                       const device::InterruptBlock& request,
                                                                       Handler handler) {
  std::shared_ptr<InterruptThread> self;
  try {
    self = std::make_shared<InterruptThread>(request, std::move(handler));
    device::InterruptBlock block = request;
    if (!kernel.Send(device::Request::kInterruptEnable, block)) return nullptr;
    self->thread_ = std::thread([self] { self->WaitInterruptLoop(); });
    return self;
  } catch (const std::exception&) {
    if (self) self->StopInterruptThread(kernel);
    return nullptr;
  }
}

void InterruptThread::WaitInterruptLoop() {
  thisThread = this;
  // A stopped thread waits once more, in vain: the next wait is what tells the kernel driver that a service has ended.
  for (;;) {
    // The card's own handle may be closed under this thread, so every wait opens one.
    device::InterruptBlock block = request_;
    const bool answered = KernelDriver().Send(device::Request::kInterruptWait, block);
    if (stopped_ || (answered && block.result == device::WaitResult::kDisabled)) break;
    if (!answered) {
      std::this_thread::sleep_for(kRetryPause);
    } else if (block.result != device::WaitResult::kNoCall) {
      handling_ = true;
      if (!stopped_) handler_(*this);
      handling_ = false;
    }
  }
  thisThread = nullptr;
}

void InterruptThread::StopInterruptThread(const KernelDriver& kernel) {
  stopped_ = true;
  device::InterruptBlock block = request_;
  if (!disabled_) disabled_ = kernel.Send(device::Request::kInterruptDisable, block);
}

void InterruptThread::EndInterruptThread() {
  // Routines that close each other's cards in a ring cannot all wait: the last to get here finds itself stopped.
  if (thisThread && thisThread->stopped_) return;
  if (disabled_) {
    const std::lock_guard guard(joinLock_);
    if (thread_.joinable()) thread_.join();
  } else {
    while (handling_) std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace driver
