// What the system takes besides processor time: memory, the card's bus, and punctuality. The results are the counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "bench/simulation.h"
#include "platform/timer.h"
#include "virtualcard.h"

namespace {

using Clock = std::chrono::steady_clock;

// Of the whole process, so it is measured first.
void ResidentMemory(benchmark::State& state) {
  const Simulation simulation(KOR_MAX_GROUPS, 1);
  for (auto _ : state) StepSimulation(1000);
  double mappedPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
  state.counters["MB"] = residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// For one six-axis group on a PCI card, with a period of 5 ms; the argument says whether it moves.
void RegisterAccesses(benchmark::State& state) {
  constexpr int kTicks = 100;
  const _CARD_ENTRY card = {CARD_PCI_6AXIS, 0, 0, 0};
  VCARD_RestoreDefaults();
  Must(KOR_InitSystem(5, &card, 1));
  VCARD_Pause();
  if (state.range(0)) Must(KOR_Line(100, 100, 100, 100, 100, 100, 0, KOR_AXIS_ALL));
  VCARD_Step(VCARD_SLOT_PCI6, kTicks);  // until the FIFOs are full
  VCARD_StartLog(VCARD_SLOT_PCI6);
  for (auto _ : state) VCARD_Step(VCARD_SLOT_PCI6, kTicks);
  std::vector<VCARD_Access> log(kTicks * 1000);
  state.counters["each_tick"] =
      static_cast<double>(VCARD_ReadLog(VCARD_SLOT_PCI6, log.data(), static_cast<int>(log.size()))) / kTicks;
  KOR_CloseSystem();
}

constexpr auto kPeriod = std::chrono::milliseconds(1);
constexpr size_t kWakeUps = 3000;

void ReportLateness(benchmark::State& state, Clock::time_point start, const std::vector<Clock::time_point>& wakeUps) {
  std::vector<double> late;
  for (const Clock::time_point time : wakeUps) {
    late.push_back(std::chrono::duration<double, std::micro>(time - (start += kPeriod)).count());
  }
  std::ranges::sort(late);
  state.counters["median_us"] = late[late.size() / 2];
  state.counters["p99_us"] = late[late.size() * 99 / 100];
}

void TimerLateness(benchmark::State& state) {
  std::vector<Clock::time_point> wakeUps;
  wakeUps.reserve(kWakeUps);
  std::promise<void> done;
  platform::PeriodicTimer timer;
  const Clock::time_point start = Clock::now();
  timer.Start(kPeriod, [&] {
    if (wakeUps.size() == kWakeUps) return;
    wakeUps.push_back(Clock::now());
    if (wakeUps.size() == kWakeUps) done.set_value();
  });
  for (auto _ : state) done.get_future().wait();
  timer.Stop();
  ReportLateness(state, start, wakeUps);
}

void BareSleepLateness(benchmark::State& state) {
  std::vector<Clock::time_point> wakeUps(kWakeUps);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    for (size_t n = 0; n < kWakeUps; ++n) {
      std::this_thread::sleep_until(start + kPeriod * (n + 1));
      wakeUps[n] = Clock::now();
    }
  }
  ReportLateness(state, start, wakeUps);
}

BENCHMARK(ResidentMemory)->Iterations(1);
BENCHMARK(RegisterAccesses)->Arg(0)->Arg(1)->Iterations(1);
BENCHMARK(TimerLateness)->Iterations(1);
BENCHMARK(BareSleepLateness)->Iterations(1);

}  // namespace
