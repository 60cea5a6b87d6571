#include "platform/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(PeriodicTimer, NeverCallsEarlyAndCatchesUpAfterALateCall) {
  constexpr auto kPeriod = 20ms;
  constexpr size_t kCalls = 12;
  std::vector<Clock::time_point> calls;
  std::promise<void> done;
  platform::PeriodicTimer timer;
  const auto start = Clock::now();
  ASSERT_TRUE(timer.Start(kPeriod, [&] {
    if (calls.size() == kCalls) return;
    calls.push_back(Clock::now());
    if (calls.size() == 2) std::this_thread::sleep_for(kPeriod * kCalls);
    if (calls.size() == kCalls) done.set_value();
  }));
  done.get_future().wait();
  timer.Stop();

  auto shortestGap = Clock::duration::max();
  for (size_t i = 0; i < kCalls; ++i) {
    EXPECT_GE(calls[i] - start, kPeriod * (i + 1) - 2ms) << "call " << i;
    if (i > 2) shortestGap = std::min(shortestGap, calls[i] - calls[i - 1]);
  }
  EXPECT_LT(shortestGap, kPeriod / 2) << "overdue calls must not each wait a period";
}

TEST(PeriodicTimer, StopWaitsForTheRunningCall) {
  std::atomic<bool> entered = false, inside = false;
  platform::PeriodicTimer timer;
  ASSERT_TRUE(timer.Start(1ms, [&] {
    inside = true;
    entered = true;
    std::this_thread::sleep_for(30ms);
    inside = false;
  }));
  EXPECT_FALSE(timer.Start(1ms, [] {}));
  while (!entered) std::this_thread::yield();
  timer.Stop();
  EXPECT_FALSE(inside);
}

TEST(PeriodicTimer, ACallMayStopItsOwnTimer) {
  std::atomic<int> calls = 0;
  platform::PeriodicTimer timer;
  ASSERT_TRUE(timer.Start(1ms, [&] {
    timer.Stop();
    ++calls;
  }));
  while (calls == 0) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls, 1);
}

}  // namespace
