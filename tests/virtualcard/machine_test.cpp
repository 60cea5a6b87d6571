// What the chip sees of its machine, and the timing that only a stepped clock can show.
#include <optional>
#include <random>

#include "tests/virtualcard/raw_card.h"

namespace virtualcard_test {
namespace {

using Machine = RackTest;

constexpr uint16_t kStartEncoders = 0x8000;
constexpr uint16_t kRepeatLatch = 0x8000;

void Move(RawCard& card, int slot, int axis, int pulses) {
  card.Write(kDdaControl, kRunAllAxes);
  card.SendPulses(axis, pulses);
  VCARD_Step(slot, 1);
}

// The chip works out what happens within a period; here the same moves are walked pulse by pulse.
TEST_F(Machine, IndexesAndComparesWithinAPeriodAreExact) {
  constexpr int kCounterZero = 1234;
  constexpr uint16_t kCompareAndIndexOf0 = 0x9;
  std::mt19937 random(1);
  const auto draw = [&](int limit) { return static_cast<int>(random() % (2 * limit + 1)) - limit; };
  RawCard card;
  Move(card, 0, 0, kCounterZero);
  card.Write(kEncoderControl, kStartEncoders);
  card.Write(kEncoderInterrupts, kCompareAndIndexOf0);

  int position = kCounterZero;
  for (int round = 0; round < 3000; ++round) {
    const int first = position + draw(40), spacing = draw(25), compare = position + draw(40), move = draw(60);
    const bool repeats = round % 2 != 0;
    const auto isIndex = [&](int at) { return spacing == 0 ? at == first : (at - first) % spacing == 0; };
    VCARD_SetIndexPulses(0, 0, first, spacing);
    card.Write(kCount0, compare - kCounterZero);
    card.Write(kCount0 + 2, (compare - kCounterZero) >> 16);
    card.Write(kTrigger0, (repeats ? kRepeatLatch : 0) | 1);
    const uint32_t oldLatch = card.ReadPair(kLatch0);

    std::optional<uint32_t> latch;
    bool compared = false;
    for (int pulse = 0; pulse < std::abs(move); ++pulse) {
      position += move > 0 ? 1 : -1;
      if (isIndex(position) && (repeats || !latch)) latch = position - kCounterZero;
      compared |= position == compare;
    }
    Move(card, 0, 0, move);
    ASSERT_EQ(card.ReadPair(kLatch0), latch.value_or(oldLatch)) << round;
    ASSERT_EQ(card.Read(kEncoderInterrupts), isIndex(position) | compared << 3 | latch.has_value() << 6) << round;
  }
  EXPECT_EQ(VCARD_GetMotorPosition(0, 0), position);
}

TEST_F(Machine, AnIndexLatchesAnotherChannelWhereThatOneWasAtTheTime) {
  RawCard card;
  card.Write(kEncoderControl, kStartEncoders);
  card.Write(kTrigger1, 1);
  VCARD_SetIndexPulses(0, 0, 250, 300);
  card.SendPulses(1, -400);
  Move(card, 0, 0, 1000);
  EXPECT_EQ(card.ReadPair(kLatch1), -100U);
  card.SendPulses(1, -400);
  Move(card, 0, 0, 1000);
  EXPECT_EQ(card.ReadPair(kLatch1), -100U) << "it latches once";
}

TEST_F(Machine, TheMotorKeepsItsPlaceThroughSlipClearsAndResets) {
  RawCard card;
  card.Write(kEncoderControl, kStartEncoders);
  Move(card, 0, 0, 30000);
  VCARD_MoveEncoder(0, 0, 35535);
  EXPECT_EQ(card.Read(kCount0), 0xFFFF);
  VCARD_MoveEncoder(0, 0, 1);
  EXPECT_EQ(card.Read(kCount0 + 2), 0) << "the high word was held";
  EXPECT_EQ(card.ReadPair(kCount0), 0x10000U);

  card.Write(kEncoderClear, 1);
  EXPECT_EQ(card.ReadPair(kCount0), 0U);
  card.Write(kReset, 0x3FF);
  EXPECT_EQ(VCARD_GetMotorPosition(0, 0), 30000);
}

TEST_F(Machine, SwitchesAreOnTheInputsOfTheCardsModel) {
  struct Case {
    int slot, axis;
    uint64_t plus, minus, home;  // DFI above LDI
  };
  RawCard cards[] = {RawCard(), RawCard(PciResources(VCARD_DEVICE_6AXIS)), RawCard(IsaResources())};
  for (const Case& c : {Case{0, 3, 1 << 3, 1 << 7, 1 << 11}, Case{0, 4, 0, 0, 1ULL << 41},
                        Case{1, 0, 1 << 0, 1 << 6, 1 << 12}, Case{2, 5, 1 << 5, 1 << 11, 1ULL << 42}}) {
    RawCard& card = cards[c.slot];
    const auto inputsAt = [&](int position) {
      Move(card, c.slot, c.axis, position - VCARD_GetMotorPosition(c.slot, c.axis));
      return card.ReadPair(kLdi) | uint64_t{card.ReadPair(kDfi)} << 32;
    };
    VCARD_SetLimitSwitches(c.slot, c.axis, -100, 100);
    VCARD_SetHomeSensor(c.slot, c.axis, 10, 20);
    const std::pair<int, uint64_t> expected[] = {{-100, c.minus}, {-99, 0}, {10, c.home},  {20, c.home},
                                                 {21, 0},         {99, 0},  {100, c.plus}, {9, 0}};
    for (const auto& [position, inputs] : expected) {
      EXPECT_EQ(inputsAt(position), inputs) << "slot " << c.slot << ", axis " << c.axis << " at " << position;
    }
  }
}

TEST_F(Machine, TheWatchdogRunsOutItsTimerPeriodsAfterTheLastRefresh) {
  constexpr uint16_t kTimerInterrupt = 0x4000, kTimerAndWatchdog = 0x300;
  constexpr uint16_t kQuarterPeriod = 256;
  int interrupts = 0;
  RawCard card;
  card.Arm();
  card.Listen([&](WaitResult) {
    card.Arm();
    card.Read(kLioInterrupts);
    if (++interrupts <= 6) card.Write(kWatchdogRefresh, 0);
    return true;
  });
  VCARD_Step(0, 1);
  card.Write(kTimerCount, kQuarterPeriod);
  card.Write(kWatchdogPeriods, 3);
  card.Write(kLioInterrupts, kTimerInterrupt);
  card.Write(kLioControl, kTimerAndWatchdog);
  card.SendPulses(0, 1);

  VCARD_Step(0, 2);
  EXPECT_EQ(interrupts, 8);
  EXPECT_EQ(VCARD_GetWatchdogResets(0), 0);
  VCARD_Step(0, 10);
  EXPECT_EQ(interrupts, 8);
  EXPECT_EQ(VCARD_GetWatchdogResets(0), 1);
  EXPECT_EQ(VCARD_GetStock(0, 0), 0);
}

}  // namespace
}  // namespace virtualcard_test
