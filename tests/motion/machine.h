// The fixture of the motion tests: a machine on virtual cards, driven through the exports with the clock stepped. The
// same tests run against both libraries; pci.cpp or isa.cpp supplies the cards.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mover.h"
#include "virtualcard.h"

// Puts a card with 4 or 6 axes of this library's bus into the next slot, and returns its entry for the card list.
_CARD_ENTRY AddCard(int slot, int axes);
extern const bool kIsaBus;

using Point = std::array<double, 6>;
using Pulses = std::array<int32_t, 6>;

// Every channel has these mechanics, unless a test changes them: 1000 pulses a unit, and a top speed of 100 units/s.
inline constexpr double kPulsesPerUnit = 1000;
inline constexpr double kTopSpeed = 100;
_MAC_PARAM StandardMechanics();

// What the cards make of a period of 5 ms.
inline constexpr double kPeriod = 4.9152f;

// Over any n periods a motor at `speed` pulses a period takes no more than ceil(n x speed) pulses, whichever way. The
// tightest spans begin and end in periods that have pulses, so only those are tried.
inline void ExpectNoFasterThan(const std::vector<int>& steps, double speed, const std::string& what) {
  std::vector<size_t> moving;
  std::vector<int> sums = {0};
  for (size_t period = 0; period < steps.size(); ++period) {
    if (steps[period] != 0) moving.push_back(period);
    sums.push_back(sums.back() + std::abs(steps[period]));
  }
  for (auto from = moving.begin(); from != moving.end(); ++from) {
    for (auto to = from; to != moving.end(); ++to) {
      const int most = static_cast<int>(std::ceil(static_cast<double>(*to - *from + 1) * speed));
      ASSERT_LE(sums[*to + 1] - sums[*from], most) << what << ", periods " << *from << " to " << *to;
    }
  }
}

// Card n is in slot n of the rack. Each test finds the library as it is after loading, but for the mechanics.
class Machine : public testing::Test {
 protected:
  Machine();
  ~Machine() override;

  // The parameters and the procedures outlive a close.
  static void RestoreSettings();
  // Fills the rack with cards of that many axes, and returns the card list.
  static std::vector<_CARD_ENTRY> AddCards(const std::vector<int>& axes);
  // Starts the system on such cards and pauses the clock. Group 0 gets a feed of 50 and a point-to-point speed of 50 %.
  static void Start(const std::vector<int>& axes = {6}, double period = 5);
  // The same in simulation, which runs in real time.
  static void StartSimulation(int period = 1);

  static void Step(int ticks = 1) { VCARD_Step(0, ticks); }
  // Steps until the condition holds; fails the test, and returns false, when it never does.
  static bool StepUntil(const std::function<bool()>& condition, int mostTicks = 100'000);
  static bool StepToStatus(int status, uint16_t group = 0);
  static bool StepToStop(uint16_t group = 0) { return StepToStatus(KOR_STATUS_STOPPED, group); }
  // Keeps the clock going during an export that waits for the tick.
  static int WhileTicking(const std::function<int()>& call);
  // Runs an action at the start of one tick. There a call that waits for the tick does the tick's work itself, so the
  // test needs no second thread and repeats exactly. Fails the test, and returns false, when the tick does not come.
  static bool InRoutine(const std::function<void()>& action);
  // In simulation.
  static bool WaitUntil(const std::function<bool()>& condition);

  // Where the motors of a card are, in pulses and in units of the standard mechanics.
  static Pulses Motors(int card = 0);
  static Point MotorUnits(int card = 0);
  // What the library says.
  static Pulses PulsePos(uint16_t group = 0);
  static Point RefPos(uint16_t group = 0);
};
