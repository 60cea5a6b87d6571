// Stepping, pausing and real time, with routines that behave well and routines that do not.
#include <atomic>
#include <future>
#include <string>

#include "tests/virtualcard/raw_card.h"

namespace virtualcard_test {
namespace {

using namespace std::chrono_literals;
using Clock = RackTest;

TEST_F(Clock, AStepServesAllCardsInTheOrderOfTimeAndThenOfSlots) {
  std::string order;
  RawCard isa(IsaResources()), six(PciResources(VCARD_DEVICE_6AXIS)), four;
  isa.RunCycle([&] { order += 'c'; }, 1);
  six.RunCycle([&] { order += 'b'; }, 3);
  four.RunCycle([&] { order += 'a'; }, 3);
  const double start = VCARD_GetTime();
  VCARD_Step(0, 3);
  EXPECT_EQ(order, "cabccabccabc");
  EXPECT_NEAR(VCARD_GetTime() - start, 3 * 4 * 0.0256, 1e-9);
}

TEST_F(Clock, EveryPeriodOfALongRunHasItsTickWhoeverSteps) {
  constexpr int kPeriodsOfAThread = 20'000;
  int ticks = 0;
  RawCard card;
  card.RunCycle([&] {
    ++ticks;
    card.SendPulses(0, 3);
  });
  std::thread other([] {
    for (int i = 0; i < 100; ++i) VCARD_Step(0, kPeriodsOfAThread / 100);
  });
  VCARD_Step(0, kPeriodsOfAThread);
  other.join();
  EXPECT_EQ(ticks, 2 * kPeriodsOfAThread);
  EXPECT_EQ(VCARD_GetMotorPosition(0, 0), 3 * (ticks - 1));
}

TEST_F(Clock, AStepOutlivesAHandlerThatClearsNothingAndAnInterruptThatNobodyWaitsFor) {
  int interrupts = 0;
  RawCard careless(IsaResources()), abandoned;
  careless.Listen([&](WaitResult) { return ++interrupts; });
  abandoned.Enable();
  for (RawCard* card : {&careless, &abandoned}) {
    card->Arm();
    card->Write(kDdaControl, kCycleInterrupt);
  }
  VCARD_Step(VCARD_SLOT_ISA6, 5);
  EXPECT_EQ(interrupts, 5);
}

TEST_F(Clock, AStepWaitsForTheRestOfARoutineThatReleasesItsCard) {
  bool finished = false;
  RawCard card;
  card.Arm();
  card.Write(kDdaControl, kCycleInterrupt);
  card.Listen([&](WaitResult) {
    card.Disable();
    card.Release();
    std::this_thread::sleep_for(20ms);
    finished = true;
    return false;
  });
  VCARD_Step(0, 5);
  EXPECT_TRUE(finished);
}

TEST_F(Clock, AStepGoesOnWhenAnotherThreadClosesTheCard) {
  std::atomic<bool> closed = false;
  std::thread stepper([&] {
    while (!closed) VCARD_Step(0, 3);
  });
  for (int i = 0; i < 20; ++i) {
    std::atomic<int> ticks = 0;
    RawCard card;
    card.RunCycle([&] { ++ticks; });
    while (ticks == 0) std::this_thread::yield();
  }
  closed = true;
  stepper.join();
  EXPECT_EQ(VCARD_CountEnabledInterrupts(), 0);
}

TEST_F(Clock, ARoutineMayPauseAndStep) {
  std::promise<double> stepped;
  int ticks = 0;
  RawCard card;
  card.RunCycle([&] {
    if (++ticks != 1) return;
    VCARD_Pause();
    const double start = VCARD_GetTime();
    VCARD_Step(0, 4);
    stepped.set_value(VCARD_GetTime() - start);
  });
  VCARD_Resume();
  EXPECT_NEAR(stepped.get_future().get(), 4 * kPeriodMs, 1e-9);
  VCARD_Step(0, 0);
  EXPECT_EQ(ticks, 2) << "the four periods leave one flag";
}

TEST_F(Clock, InRealTimeALateRoutineLosesNoPulseAndAPauseWaitsForIt) {
  constexpr int kCommands = 50;
  std::atomic<int> sent = 0;
  std::atomic<bool> inside = false;
  RawCard card;
  const auto wallStart = std::chrono::steady_clock::now();
  const double start = VCARD_GetTime();
  VCARD_Resume();
  card.RunCycle([&] {
    if (sent == kCommands) return;
    inside = true;
    card.SendPulses(1, -7);
    if (++sent % 10 == 0) std::this_thread::sleep_for(20ms);
    inside = false;
  });
  while (sent < kCommands) std::this_thread::sleep_for(1ms);
  VCARD_Pause();
  EXPECT_FALSE(inside);
  const std::chrono::duration<double, std::milli> wallTime = std::chrono::steady_clock::now() - wallStart;
  EXPECT_LE(VCARD_GetTime() - start, wallTime.count());
  VCARD_Step(0, 1);
  EXPECT_EQ(VCARD_GetMotorPosition(0, 1), -7 * kCommands);
}

TEST_F(Clock, InRealTimeARoutineMayWaitForTheMachine) {
  std::promise<void> arrived;
  RawCard card;
  card.RunCycle([&] {
    if (VCARD_GetMotorPosition(0, 0) != 0) return;
    card.SendPulses(0, 1);
    while (VCARD_GetMotorPosition(0, 0) == 0) std::this_thread::sleep_for(1ms);
    arrived.set_value();
  });
  VCARD_Resume();
  EXPECT_EQ(arrived.get_future().wait_for(60s), std::future_status::ready);
}

TEST_F(Clock, InRealTimeAnInputWakesAThreadThatExpectsNothing) {
  std::promise<uint16_t> flags;
  RawCard card;
  card.Arm();
  card.Write(kLioInterrupts, 1);  // the rising edge of DFI 0
  card.Listen([&](WaitResult) { return flags.set_value(card.Read(kLioInterrupts)), true; });
  VCARD_Resume();
  while (VCARD_CountHandles() == 0) std::this_thread::yield();
  VCARD_SetDfiInputs(0, 1);
  EXPECT_EQ(flags.get_future().get(), 0x100);
}

}  // namespace
}  // namespace virtualcard_test
