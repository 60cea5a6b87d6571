// All that the program knows of the card under test, shared by the window, the status pages and the interrupt routines.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "chipway.h"
#include "tools/cardbench/card/feeder.h"
#include "tools/cardbench/settings/record.h"

namespace cardbench {

inline constexpr int kEncoders = 9;

using Counter = std::atomic<int32_t>;
template <size_t N>
using Counters = std::array<Counter, N>;

// How often each interrupt flag has been set since RUN. The interrupt thread counts; the user-interface thread reads,
// and clears before it enables an interrupt.
struct InterruptCounts {
  void Clear();

  Counters<kEncoders> encCompare{}, encIndex{};
  Counters<kChannels> pcl{};
  Counters<kLdiInterrupts> ldi{};
  Counters<kDfiInterrupts> dfi{};
  Counter watchdogRefreshes = 0;
  std::array<Counters<sizeof(_RIO_INT_CONDITION)>, kRioPorts> rio{};  // by flag of the condition record
  Counters<sizeof(_ADC_INT_CONDITION)> adc{};                         // likewise
};

struct Bench {
  uint16_t Card() const { return static_cast<uint16_t>(settings.cardIndex); }

  CVARNOX1 settings;
  InterruptCounts counts;
  PulseFeeder feeder;

  // The interrupt thread's copy of the LIO settings' `refreshTimes`, which may be edited while the card runs.
  std::atomic<int32_t> refreshLimit = 0;

  // Lets time pass for the card. RUN and HOME know no other clock.
  std::function<void(std::chrono::milliseconds)> wait = [](auto time) { std::this_thread::sleep_for(time); };
};

}  // namespace cardbench
