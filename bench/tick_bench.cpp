// What a tick and a command cost. The arguments are the number of groups and the axes of each.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/simulation.h"

namespace {

// Queues the nth command of an endless program.
using Program = int (*)(uint16_t group, int n);

// Lines of about a second, to and fro.
int Lines(uint16_t group, int n) {
  const double side = n % 2 == 0 ? 1 : -1;
  return KOR_Line(20 * side, 10 * side, 5 * side, 4 * side, 3 * side, 2 * side, group, KOR_AXIS_ALL);
}

int Arcs(uint16_t group, int n) { return KOR_CircleXYUVW(10, 0, n % 2, n % 3, n % 5, 1, group); }

// Half circles and lines in turn, too short for a constant phase: every tick is one of a blend.
int Blends(uint16_t group, int n) {
  if (n == 0) return KOR_EnableBlend(group);
  return n % 2 == 0 ? KOR_Line(0, 0, 0, 0, 0, 0, group, KOR_AXIS_ALL) : KOR_ArcXYZUVW(2, 2, 1, 4, 0, 2, 1, 2, 3, group);
}

void Tick(benchmark::State& state, Program program) {
  constexpr int kTicksPerRefill = 10'000, kStock = 100;
  const Simulation simulation(state.range(0), state.range(1));
  for (int queued = 0; state.KeepRunningBatch(kTicksPerRefill);) {
    state.PauseTiming();
    uint32_t waiting = 0;
    for (KOR_GetCommandCount(&waiting, 0); program && waiting < kStock; ++waiting, ++queued) {
      simulation.ForEachGroup([&](uint16_t group) { return program(group, queued); });
    }
    state.ResumeTiming();
    StepSimulation(kTicksPerRefill);
  }
  if (KOR_GetMotionStatus(0) != (program ? KOR_STATUS_MOVING : KOR_STATUS_STOPPED))
    state.SkipWithError("the program stopped");
}

// The tick in which every group builds an arc through three points and a blend into it.
void WorstTick(benchmark::State& state) {
  const Simulation simulation(state.range(0), state.range(1));
  simulation.ForEachGroup(
      [](uint16_t group) { return KOR_SetAccTime(1, group) | KOR_SetDecTime(1, group) | KOR_SetIncrease(group); });
  simulation.ForEachGroup([](uint16_t group) { return KOR_EnableBlend(group); });
  // With ramps of one tick and arcs shorter than a tick's way, each tick ends one blend and plans the next.
  const auto queueArc = [](uint16_t group) {
    return KOR_ArcXYZUVW(0.01, 0.01, 0, 0, 0.02, 0, 0.01, 0.01, 0.01, group);
  };
  const auto queueLine = [](uint16_t group) { return KOR_LineX(0.02, group); };
  const auto queue = [&](uint16_t group) { return state.range(1) == 1 ? queueLine(group) : queueArc(group); };
  for (int ahead = 0; ahead < 3; ++ahead) simulation.ForEachGroup(queue);
  StepSimulation(2);
  for (auto _ : state) {
    simulation.ForEachGroup(queue);
    const auto start = std::chrono::steady_clock::now();
    StepSimulation(1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  uint32_t waiting = 0;
  if (KOR_GetCommandCount(&waiting, 0) != KOR_OK || waiting > 3) state.SkipWithError("not every tick planned");
}

void QueueLine(benchmark::State& state) {
  constexpr int kBatch = 10'000;  // the whole queue
  const Simulation simulation(1, 6);
  while (state.KeepRunningBatch(kBatch)) {
    for (int n = 0; n < kBatch; ++n) Must(Lines(0, n));
    state.PauseTiming();
    KOR_AbortMotion(0, 0);
    StepSimulation(1);
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(Tick, idle, nullptr)->Args({1, 6})->Args({72, 1});
BENCHMARK_CAPTURE(Tick, lines, Lines)->Args({1, 6})->Args({12, 6})->Args({18, 1})->Args({36, 1})->Args({72, 1});
BENCHMARK_CAPTURE(Tick, arcs, Arcs)->Args({1, 6})->Args({12, 6});
BENCHMARK_CAPTURE(Tick, blends, Blends)->Args({1, 6})->Args({12, 6});
BENCHMARK(WorstTick)->Args({12, 6})->Args({72, 1})->UseManualTime();
BENCHMARK(QueueLine);

}  // namespace
