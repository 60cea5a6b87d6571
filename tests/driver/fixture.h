// The fixture of the driver tests: an empty rack with its clock stopped, and ways to watch what reaches a card.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/driver/bus.h"

// One transfer. The value of a read is left out.
struct Transfer {
  int space, offset;
  bool isWrite;
  int value;

  bool operator==(const Transfer&) const = default;
};
std::ostream& operator<<(std::ostream& stream, const Transfer& transfer);

using Transfers = std::vector<Transfer>;

constexpr Transfer W(int offset, int value) { return {VCARD_SPACE_CHIP, offset, true, value}; }
constexpr Transfer R(int offset) { return {VCARD_SPACE_CHIP, offset, false, 0}; }

inline constexpr int kAllSpaces = 0;

// What reaches the card in the slot during the action.
Transfers TransfersOf(int slot, const std::function<void()>& action, int space = VCARD_SPACE_CHIP);
// The message boxes of the action, each as "<title>: <text>\n".
std::string MessagesOf(const std::function<void()>& action);
// For another thread's progress. The test's time limit is the only one.
void WaitUntil(const std::function<bool()>& condition);

// A getter's answer; the test fails when the getter does.
template <typename Value, typename Getter, typename... Arguments>
Value Get(uint16_t card, Getter getter, Arguments... arguments) {
  Value value{};
  EXPECT_EQ(getter(arguments..., &value, card), 1);
  return value;
}

// A condition record as a word, flag k at bit k.
unsigned FlagsOf(const void* record, size_t size);

class DriverTest : public testing::Test {
 protected:
  static constexpr uint16_t kCard = 3;

  void SetUp() override;
  // Closes every card and checks that nothing is left of them.
  void TearDown() override;

  // Adds a card and opens it as kCard.
  void Open(int axes = 6, const Routines& routines = {});
  static void ExpectNothingHeld();

  // Routines that all call onInterrupt_, on the card's thread.
  static const Routines kRoutines;
  static inline std::function<void(Module module, unsigned flags)> onInterrupt_;

  int slot_ = -1;

 private:
  template <Module module, typename Record>
  static void CHIPWAY_CALL Routine(void* condition) {
    onInterrupt_(module, FlagsOf(condition, sizeof(Record)));
  }
};
