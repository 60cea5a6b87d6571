// A simulated system for the benchmarks, whose tick they call themselves.
#pragma once

#include <cstdlib>
#include <vector>

#include "mover.h"
#include "tests/motion/stepped/clock.h"

inline void Must(double result) {
  if (result < 0) std::abort();
}

// `groups` groups of 1 or 6 axes each, with a feed of 50.
class Simulation {
 public:
  Simulation(int groups, int axes) : groups_(groups) {
    for (int group = 0; group < groups; ++group) {
      Must(axes == 1 ? KOR_CreateGroup(group % 6, -1, -1, -1, -1, -1, group / 6)
                     : KOR_CreateGroup(0, 1, 2, 3, 4, 5, group));
    }
    const std::vector<_CARD_ENTRY> cards((groups * axes + 5) / 6, {CARD_PCI_6AXIS, 0, 0, 0});
    Must(KOR_InitSimulation(1, cards.data(), cards.size()));
    StepSimulation(1);
    ForEachGroup([](uint16_t group) { return KOR_SetFeedSpeed(50, group); });
  }
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;
  ~Simulation() { KOR_CloseSystem(); }

  template <class Call>
  void ForEachGroup(Call call) const {
    for (int group = 0; group < groups_; ++group) Must(call(static_cast<uint16_t>(group)));
  }

 private:
  const int groups_;
};
