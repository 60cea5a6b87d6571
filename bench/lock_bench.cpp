// What the system lock costs a caller: the tick holds it for the whole tick, so an export waits for whatever is left of
// the tick that runs. A full system, 72 one-axis groups on 12 six-axis cards at a period of 1 ms (0.8192 ms on the
// cards), all moving. The results are the counters, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/rack.h"
#include "mover.h"
#include "virtualcard.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCards = 12, kPeriodMs = 1;

void Must(int result) {
  if (result < 0) std::abort();
}

// The system on a fresh rack, every group in a line of some minutes.
class FullSystem {
 public:
  FullSystem() {
    VCARD_RemoveAll();
    std::vector<_CARD_ENTRY> cards;
    for (int slot = 0; slot < kCards; ++slot) cards.push_back(AddRackCard(slot));
    for (int group = 0; group < KOR_MAX_GROUPS; ++group) {
      Must(KOR_CreateGroup(group % 6, -1, -1, -1, -1, -1, static_cast<uint16_t>(group / 6)));
    }
    Must(KOR_InitSystem(kPeriodMs, cards.data(), kCards));
    for (uint16_t group = 0; group < KOR_MAX_GROUPS; ++group) {
      Must(static_cast<int>(KOR_SetFeedSpeed(50, group)));
      Must(KOR_LineX(10'000, group));
    }
  }
  FullSystem(const FullSystem&) = delete;
  FullSystem& operator=(const FullSystem&) = delete;
  ~FullSystem() {
    KOR_CloseSystem();
    VCARD_RestoreDefaults();
  }
};

void Report(benchmark::State& state, std::vector<double> us) {
  std::ranges::sort(us);
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// One period of the paused rack: the tick, which holds the lock throughout, and the virtual cards' own work around it.
void TickOnCards(benchmark::State& state) {
  constexpr int kPeriods = 2000;
  const FullSystem system;
  VCARD_Pause();
  VCARD_Step(0, 100);  // until the FIFOs are full
  std::vector<double> us;
  for (auto _ : state) {
    for (int n = 0; n < kPeriods; ++n) {
      const Clock::time_point start = Clock::now();
      VCARD_Step(0, 1);
      us.push_back(Since(start));
    }
  }
  VCARD_Resume();
  Report(state, us);
}

// A caller that polls a status every 20 us for 2 s, in real time, while the tick runs: how long each call takes.
void StatusWhileTicking(benchmark::State& state) {
  constexpr std::chrono::seconds kSpan{2};
  constexpr std::chrono::microseconds kPause{20};
  const FullSystem system;
  std::vector<double> us;
  for (auto _ : state) {
    for (const Clock::time_point end = Clock::now() + kSpan; Clock::now() < end;) {
      const Clock::time_point start = Clock::now();
      Must(KOR_GetMotionStatus(static_cast<uint16_t>(us.size() % KOR_MAX_GROUPS)));
      us.push_back(Since(start));
      std::this_thread::sleep_for(kPause);
    }
  }
  state.counters["calls"] = static_cast<double>(us.size());
  Report(state, us);
}

BENCHMARK(TickOnCards)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StatusWhileTicking)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
