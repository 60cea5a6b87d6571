// Opening and closing, from any thread and at any moment.
#include <atomic>
#include <thread>

#include "tests/driver/fixture.h"

namespace {

class Lifecycle : public DriverTest {
 protected:
  static void StartTicking(uint16_t card) {
    VARNO_DDA_SetTime(0.5F, 0, card);
    VARNO_DDA_EnableCycleInt(card);
  }

  static bool IsOpen(uint16_t card) { return VARNO_LIO_RefreshWDogTimer(card); }
};

TEST_F(Lifecycle, Version) {
  char text[] = "xxxxxx";
  EXPECT_EQ(VARNO_GetVersion(text), 4);
  EXPECT_STREQ(text, "4.01");
  EXPECT_EQ(VARNO_GetVersion(nullptr), 0);
}

TEST_F(Lifecycle, TwelveIndexesReachTwelveCards) {
  for (uint16_t card = 0; card <= VARNO_MAX_CARDS; ++card) ASSERT_EQ(AddCard(card, 6), card);
  for (uint16_t card = 0; card <= VARNO_MAX_CARDS; ++card) {
    const bool exists = card < VARNO_MAX_CARDS;
    EXPECT_EQ(VARNO_SetISRFunction(nullptr, nullptr, nullptr, nullptr, nullptr, card), exists);
    EXPECT_EQ(InitCard(card, 6), exists);
    EXPECT_EQ(VARNO_LIO_SetWDogTimer(100 + card, card), exists);
    EXPECT_EQ(VCARD_GetLastWrite(card, 274), exists ? 100 + card : 0);
  }
  for (uint16_t card = 0; card <= VARNO_MAX_CARDS; ++card) {
    EXPECT_EQ(VARNO_Close(card), card < VARNO_MAX_CARDS);
    EXPECT_EQ(VARNO_Close(card), 0);
  }
}

TEST_F(Lifecycle, ASecondInitChangesNothing) {
  Open(6);
  EXPECT_EQ(TransfersOf(
                slot_, [] { EXPECT_EQ(InitCard(kCard, 4, kRoutines), kBus.secondInit); }, kAllSpaces),
            Transfers{});
  EXPECT_EQ(VARNO_LIO_ServoOn(5, kCard), 1);
  StartTicking(kCard);
  VCARD_Step(slot_, 1);
}

TEST_F(Lifecycle, ACloseEmptiesTheFifosAndForgetsTheShadows) {
  Open();
  VARNO_DDA_EnableEmgcStop(kCard);
  VARNO_DDA_SendPulse(0, -1, kCard);
  VARNO_RIO_SetOutputValue(0, 0, 0, 5, kCard);
  VARNO_Close(kCard);
  EXPECT_EQ(VCARD_GetStock(slot_, 0), 0);

  ASSERT_EQ(InitCard(kCard, 6), 1);
  EXPECT_EQ(TransfersOf(slot_, [] { VARNO_DDA_SendPulse(0, 0, kCard), VARNO_DDA_StartEngine(kCard); }),
            (Transfers{W(32, 0), W(56, 0x80)}));
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_RIO_GetOutputValue, 0, 0, 0), 0);
}

// A program that has closed its card leaves no drive enabled and no voltage commanded.
TEST_F(Lifecycle, ACloseLeavesEveryOutputOffAndEveryVoltageAtZero) {
  Open();
  VARNO_LIO_ServoOn(0, kCard);
  VARNO_LIO_EnablePulseDAC(kCard);
  VARNO_DAC_SetOutput(0, 5, kCard);
  VARNO_DAC_StartConv(kCard);
  ASSERT_NE(VCARD_GetLocalOutputs(slot_), 0xFFFFFFFF);
  ASSERT_NEAR(VCARD_GetAnalogOutput(slot_, 0), 5, 1e-3);

  VARNO_Close(kCard);
  EXPECT_EQ(VCARD_GetLocalOutputs(slot_), 0xFFFFFFFF);
  EXPECT_EQ(VCARD_GetAnalogOutput(slot_, 0), 0);
}

// The kernel driver fails from the first, the second, ... request of a kind on, until the init needs no more of them.
TEST_F(Lifecycle, AnInitThatFailsAtAnyPointLeavesNothingBehind) {
  slot_ = AddCard(kCard, 6);
  for (const int kind : {VCARD_REQUEST_OPEN, VCARD_REQUEST_VERSION, VCARD_REQUEST_PCI_SCAN,
                         VCARD_REQUEST_CARD_RESOURCES, VCARD_REQUEST_REGISTER_CARD, VCARD_REQUEST_PCI_CONFIG_READ,
                         VCARD_REQUEST_TRANSFER, VCARD_REQUEST_INTERRUPT_ENABLE}) {
    for (int passing = 0, opened = 0; !opened; ++passing) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " after " << passing);
      VCARD_FailRequests(kind, passing, VCARD_FOREVER);
      MessagesOf([&] { opened = InitCard(kCard, 6); });
      VCARD_FailRequests(kind, 0, 0);
      EXPECT_EQ(VCARD_CountEnabledInterrupts(), opened);
      EXPECT_EQ(VARNO_Close(kCard), opened);
      ExpectNothingHeld();
    }
  }
}

TEST_F(Lifecycle, ACloseReleasesACardThatItCannotReach) {
  Open();
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, VCARD_FOREVER);
  EXPECT_EQ(VARNO_Close(kCard), 0);
  ExpectNothingHeld();
}

TEST_F(Lifecycle, ACloseReturnsThoughTheInterruptCannotBeDisabled) {
  Open();
  VCARD_Step(slot_, 0);
  VCARD_FailRequests(VCARD_REQUEST_INTERRUPT_DISABLE, 0, VCARD_FOREVER);
  EXPECT_EQ(VARNO_Close(kCard), 1);
}

TEST_F(Lifecycle, ACloseLetsTheRunningRoutineFinishOnAnOpenCard) {
  std::atomic<bool> entered = false, finished = false;
  onInterrupt_ = [&](Module, unsigned) {
    entered = true;
    WaitUntil([] { return VCARD_CountEnabledInterrupts() == 0; });  // the close has begun
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(VARNO_DDA_SendPulse(0, 1, kCard), 1);
    finished = true;
  };
  Open(6, kRoutines);
  StartTicking(kCard);
  VCARD_Resume();
  WaitUntil([&] { return entered.load(); });
  EXPECT_EQ(VARNO_Close(kCard), 1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(VCARD_GetStock(slot_, 0), 0);
}

TEST_F(Lifecycle, ARoutineMayCloseItsCardAndOpenItAgain) {
  std::atomic<int> calls = 0;
  onInterrupt_ = [&](Module module, unsigned) {
    EXPECT_EQ(module, kDda);
    EXPECT_EQ(VARNO_Close(kCard), 1);
    EXPECT_FALSE(IsOpen(kCard));
    EXPECT_EQ(InitCard(kCard, 6), 1);
    StartTicking(kCard);
    ++calls;
  };
  Open(6, kRoutines);
  VARNO_ADC_EnableConvInt(kCard);
  VARNO_ADC_StartConv(kCard);  // pending behind the DDA: the old thread must not go on to it
  StartTicking(kCard);
  VCARD_Step(slot_, 1);
  WaitUntil([&] { return calls == 1; });
  VCARD_Step(slot_, 5);
  EXPECT_EQ(VARNO_Close(kCard), 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Lifecycle, TwoRoutinesMayCloseEachOthersCards) {
  static std::atomic<int> entered, closed;
  entered = closed = 0;
  struct Closer {
    static void Close(uint16_t card) {
      ++entered;
      WaitUntil([] { return entered == 2; });
      EXPECT_EQ(VARNO_Close(card), 1);
      ++closed;
    }
    static void CHIPWAY_CALL OfCard0(void* /*condition*/) { Close(1); }
    static void CHIPWAY_CALL OfCard1(void* /*condition*/) { Close(0); }
  };
  for (uint16_t card = 0; card < 2; ++card) {
    AddCard(card, 6);
    ASSERT_EQ(InitCard(card, 6, {card == 0 ? Closer::OfCard0 : Closer::OfCard1}), 1);
    StartTicking(card);
  }
  VCARD_Resume();
  WaitUntil([] { return closed == 2; });
}

TEST_F(Lifecycle, ThreadsThatShareAShadowLoseNoBitsAndHitNoOtherRegister) {
  Open();
  VARNO_LIO_SetLDOOutput(0xFF0000, kCard);
  std::vector<std::thread> threads;
  for (uint16_t axis = 0; axis < 6; ++axis) {
    threads.emplace_back([this, axis] {
      for (int round = 0; round < 400; ++round) {
        const bool on = round % 2;
        (on ? VARNO_LIO_ServoOn : VARNO_LIO_ServoOff)(axis, kCard);
        (on ? VARNO_DDA_EnableOutputChannel : VARNO_DDA_DisableOutputChannel)(axis, kCard);
        ASSERT_EQ(VCARD_GetLastWrite(slot_, 258) >> axis & 1, !on);
        ASSERT_EQ(VCARD_GetLastWrite(slot_, 56) >> axis & 1, on);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// The sanitizers are the judge here, with the fixture's count of what is still held.
TEST_F(Lifecycle, OpeningAndClosingRaceWithRoutinesAndOtherExports) {
  const auto work = [] {
    int32_t count = 0;
    VARNO_DDA_SendPulse(0, 1, kCard);
    VARNO_ENC_GetValue(0, &count, kCard);
    VARNO_LIO_ServoOn(0, kCard);
  };
  static std::atomic<int> ticks;
  onInterrupt_ = [work](Module, unsigned) {
    work();
    if (++ticks % 3 == 0) VARNO_Close(kCard);
  };
  AddCard(kCard, 6);
  VCARD_Resume();

  std::atomic<bool> done = false;
  std::thread worker([&] {
    while (!done) work(), std::this_thread::yield();
  });
  const auto cycle = [] {
    for (int round = 0; round < 40; ++round) {
      const int before = ticks;
      InitCard(kCard, 6, kRoutines);
      WaitUntil(
          [&] { return ticks > before || !VARNO_DDA_SetTime(0.5F, 0, kCard) || !VARNO_DDA_EnableCycleInt(kCard); });
      VARNO_Close(kCard);
    }
  };
  std::thread rival(cycle);
  cycle();
  rival.join();
  done = true;
  worker.join();
}

}  // namespace
