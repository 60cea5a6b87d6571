// The routines run on the driver library's interrupt thread, and so touch only the bench's atomics and its feeder.
#include "tools/cardbench/card/routines.h"

#include <span>

namespace cardbench {
namespace {

constexpr size_t kEncodersPerGroup = 3;

// Written by the user-interface thread while no card is open.
struct {
  std::atomic<Bench*> bench;
  std::atomic<uint16_t> card;
} served;

Bench& Served() { return *served.bench; }

// `flags` holds one byte for each counter.
void Count(const void* flags, std::span<Counter> counters) {
  for (size_t k = 0; k < counters.size(); ++k) {
    if (static_cast<const uint8_t*>(flags)[k]) ++counters[k];
  }
}

void CountEncoders(const void* condition, size_t group) {
  const auto& flags = *static_cast<const _ENC_INT_CONDITION*>(condition);
  InterruptCounts& counts = Served().counts;
  Count(flags.compare, std::span(counts.encCompare).subspan(group * kEncodersPerGroup, kEncodersPerGroup));
  Count(flags.index, std::span(counts.encIndex).subspan(group * kEncodersPerGroup, kEncodersPerGroup));
}

// A limit lets the watchdog expire in the end, which is how its reset signal is tested.
void RefreshWatchdog(Bench& bench) {
  const int32_t limit = bench.refreshLimit;
  if (limit != 0 && bench.counts.watchdogRefreshes >= limit) return;
  VARNO_LIO_RefreshWDogTimer(served.card);
  ++bench.counts.watchdogRefreshes;
}

}  // namespace

void InterruptCounts::Clear() {
  const std::span<Counter> groups[] = {encCompare, encIndex, pcl, ldi, dfi, rio[0], rio[1], adc};
  for (const auto group : groups) {
    for (Counter& counter : group) counter = 0;
  }
  watchdogRefreshes = 0;
}

void ServeBench(Bench& bench) {
  served.bench = &bench;
  served.card = bench.Card();
}

void CHIPWAY_CALL ServiceDdaInterrupt(void* condition) {
  Served().feeder.Feed(*static_cast<const _DDA_INT_CONDITION*>(condition), served.card);
  Served().settings.ddaNews = true;
}

void CHIPWAY_CALL ServiceEnc012Interrupt(void* condition) { CountEncoders(condition, 0); }
void CHIPWAY_CALL ServiceEnc345Interrupt(void* condition) { CountEncoders(condition, 1); }
void CHIPWAY_CALL ServiceEnc678Interrupt(void* condition) { CountEncoders(condition, 2); }

void CHIPWAY_CALL ServiceRio0Interrupt(void* condition) {
  Count(condition, Served().counts.rio[0]);
  Served().settings.rio0News = true;
}

void CHIPWAY_CALL ServiceRio1Interrupt(void* condition) {
  Count(condition, Served().counts.rio[1]);
  Served().settings.rio1News = true;
}

void CHIPWAY_CALL ServiceAdcInterrupt(void* condition) { Count(condition, Served().counts.adc); }

void CHIPWAY_CALL ServiceLioInterrupt(void* condition) {
  const auto& flags = *static_cast<const _LIO_INT_CONDITION*>(condition);
  Bench& bench = Served();
  if (flags.timer) RefreshWatchdog(bench);
  Count(flags.ldi, bench.counts.ldi);
  Count(flags.dfi, bench.counts.dfi);
  bench.settings.lioNews = true;
}

void CHIPWAY_CALL ServicePclInterrupt(void* condition) { Count(condition, Served().counts.pcl); }

}  // namespace cardbench
