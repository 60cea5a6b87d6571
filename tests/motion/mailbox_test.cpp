// The mailbox, through the exports that use it on both buses: gains, pulse limits and error counters.
#include <future>
#include <thread>

#include "tests/motion/modules.h"

namespace {

using Mailbox = ModuleTest;
using testing::Each;
using testing::ElementsAre;

int SetSpeedLimits(uint32_t limit, uint16_t card) {
  return KOR_SetMaxPulseSpeed(limit, limit, limit, limit, limit, limit, card);
}

// The six values of a getter.
template <class T>
std::array<T, 6> ReadSix(int(MOVER_CALL* getter)(T*, T*, T*, T*, T*, T*, uint16_t), uint16_t card) {
  std::array<T, 6> v{};
  EXPECT_EQ(getter(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], card), KOR_OK);
  return v;
}

// KOR_SetPGain stores and posts in one step, so the stored gain shows that its request waits.
std::future<int> PostGain(uint16_t gain, uint16_t card) {
  auto result = std::async(std::launch::async, [=] { return KOR_SetPGain(gain, 1, 1, 1, 1, 1, card); });
  while (ReadSix(KOR_GetPGain, card)[0] != gain) std::this_thread::yield();
  return result;
}

uint16_t GainOnChip(int slot, int channel) { return LastWritten(slot, driver::reg::pcl::Scale(channel).Whole()); }

TEST_F(Mailbox, GainsAreSentAsSevenBitsAndAShift) {
  Start({6, 4});
  EXPECT_THAT(ReadSix(KOR_GetPGain, 0), Each(64));
  InRoutine([&] {
    EXPECT_EQ(KOR_SetPGain(1, 127, 128, 301, 16256, 9, 0), KOR_OK);
    EXPECT_THAT(ReadSix(KOR_GetPGain, 0), ElementsAre(1, 127, 128, 300, 16256, 9));
    const uint16_t expected[] = {1, 127, 0x900 | 64, 0xA00 | 75, 0xF00 | 127, 9};
    for (int channel = 0; channel < 6; ++channel) EXPECT_EQ(GainOnChip(0, channel), expected[channel]) << channel;

    EXPECT_EQ(KOR_SetPGain(0, 5, 0, 0, 0, 0, 0), KOR_OK);
    EXPECT_EQ(GainOnChip(0, 1), 5);
    EXPECT_EQ(GainOnChip(0, 5), 9);
    EXPECT_THAT(ReadSix(KOR_GetPGain, 0), ElementsAre(1, 5, 128, 300, 16256, 9)) << "0 leaves a gain as it is";

    EXPECT_EQ(KOR_SetPGain(2, 2, 2, 2, 2, 16257, 0), KOR_ERR_ARGUMENT);
    EXPECT_THAT(ReadSix(KOR_GetPGain, 0), ElementsAre(1, 5, 128, 300, 16256, 9)) << "a refused call changes nothing";
    EXPECT_EQ(GainOnChip(0, 0), 1);
    EXPECT_EQ(KOR_SetPGain(16257, 1, 1, 1, 1, 1, 1), KOR_ERR_ARGUMENT);
    EXPECT_EQ(KOR_SetPGain(2, 2, 2, 2, 2, 16257, 1), KOR_OK) << "a 4-axis card has no sixth channel";
    EXPECT_THAT(ReadSix(KOR_GetPGain, 1), ElementsAre(2, 2, 2, 2, 2, 64));
    EXPECT_EQ(KOR_SetPGain(1, 1, 1, 1, 1, 1, 2), KOR_ERR_ARGUMENT);
  });

  KOR_CloseSystem();
  EXPECT_EQ(KOR_SetPGain(1, 1, 1, 1, 1, 1, 0), KOR_ERR_NOT_RUNNING);
  VCARD_RemoveAll();
  Start({6});
  EXPECT_THAT(ReadSix(KOR_GetPGain, 0), Each(64));
}

// Each gain is one transfer: the first fails, and its chip keeps the gain that it had.
TEST_F(Mailbox, AGainThatTheChipDoesNotTakeIsNotReported) {
  Start({6});
  InRoutine([] {
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 1);
    EXPECT_EQ(KOR_SetPGain(7, 7, 7, 7, 7, 7, 0), KOR_ERR_FAILED);
  });
  EXPECT_NE(GainOnChip(0, 0), 7);
  EXPECT_EQ(GainOnChip(0, 1), 7);
  EXPECT_THAT(ReadSix(KOR_GetPGain, 0), ElementsAre(64, 7, 7, 7, 7, 7));
}

TEST_F(Mailbox, TheGainsInForceOutlastAnUpdateOfTheParameters) {
  CloseLoop(3, 0);
  Start({6});
  InRoutine([] { EXPECT_EQ(KOR_SetPGain(7, 7, 7, 301, 7, 7, 0), KOR_OK); });
  EXPECT_EQ(WhileTicking(KOR_UpdateParam), KOR_OK);
  EXPECT_EQ(GainOnChip(0, 3), 0xA00 | 75);
  EXPECT_THAT(ReadSix(KOR_GetPGain, 0), ElementsAre(7, 7, 7, 300, 7, 7));
}

TEST_F(Mailbox, PulseLimitsAreKeptByChannel) {
  Start({6, 6});
  InRoutine([&] {
    EXPECT_EQ(KOR_SetMaxPulseSpeed(1, 2, 3, 4, 5, 1'000'000, 1), KOR_OK);
    EXPECT_EQ(KOR_SetMaxPulseAcc(6, 7, 8, 9, 10, 0, 1), KOR_OK);
  });
  EXPECT_EQ(KOR_SetMaxPulseAcc(1, 1, 1, 1, 1, 1'000'001, 1), KOR_ERR_ARGUMENT);
  EXPECT_EQ(SetSpeedLimits(1, 2), KOR_ERR_ARGUMENT);
  EXPECT_THAT(ReadSix(KOR_GetMaxPulseSpeed, 1), ElementsAre(1, 2, 3, 4, 5, 1'000'000));
  EXPECT_THAT(ReadSix(KOR_GetMaxPulseAcc, 1), ElementsAre(6, 7, 8, 9, 10, 0));
  EXPECT_THAT(ReadSix(KOR_GetMaxPulseSpeed, 0), Each(1'000'000));

  uint32_t only = 0;
  EXPECT_EQ(KOR_GetMaxPulseAcc(nullptr, nullptr, &only, nullptr, nullptr, nullptr, 1), KOR_OK);
  EXPECT_EQ(only, 8u);
}

TEST_F(Mailbox, InSimulationRequestsAreDropped) {
  StartSimulation();
  EXPECT_EQ(SetSpeedLimits(5, 0), KOR_OK);
  EXPECT_THAT(ReadSix(KOR_GetMaxPulseSpeed, 0), Each(1'000'000));
  EXPECT_EQ(KOR_SetPGain(301, 1, 1, 1, 1, 1, 0), KOR_OK);
  EXPECT_EQ(ReadSix(KOR_GetPGain, 0)[0], 301);
  int32_t count = 77;
  EXPECT_EQ(KOR_GetErrorCount(&count, nullptr, nullptr, nullptr, nullptr, nullptr, 0), KOR_OK);
  EXPECT_EQ(count, 77);
}

TEST_F(Mailbox, ConcurrentPostersEachGetTheirOwnAnswer) {
  constexpr uint16_t kPosters = 4;
  for (uint16_t card = 0; card < kPosters; ++card) CloseLoop(card, card);
  Start({6, 6, 6, 6}, kPatientPeriod);
  Ticking([&] {
    std::vector<std::future<void>> posters;
    for (uint16_t card = 0; card < kPosters; ++card) {
      posters.push_back(std::async(std::launch::async, [card] {
        std::array<int32_t, 6> errors{};
        for (int round = 1; round <= 25; ++round) {
          VCARD_MoveEncoder(card, card, -1 - card);
          errors[card] += 1 + card;
          EXPECT_EQ(ReadSix(KOR_GetErrorCount, card), errors);
          EXPECT_EQ(SetSpeedLimits(100 * card + round, card), KOR_OK);
          EXPECT_THAT(ReadSix(KOR_GetMaxPulseSpeed, card), Each(100 * card + round));
        }
      }));
    }
  });
}

TEST_F(Mailbox, ARequestThatTimesOutNeverRuns) {
  Start({6}, 10);
  auto gain = PostGain(99, 0);
  auto limits = std::async(std::launch::async, SetSpeedLimits, 5, 0);
  int32_t count = 77;
  EXPECT_EQ(KOR_GetErrorCount(&count, nullptr, nullptr, nullptr, nullptr, nullptr, 0), KOR_ERR_TIMEOUT);
  uint16_t word = 77;
  EXPECT_EQ(KOR_GetRIOInputValue(&word, 0, 0, 0), ByBus(KOR_OK, KOR_ERR_TIMEOUT));
  EXPECT_EQ(gain.get(), KOR_ERR_TIMEOUT);
  EXPECT_EQ(limits.get(), KOR_ERR_TIMEOUT);

  Step(2);
  EXPECT_EQ(count, 77);
  EXPECT_EQ(word, ByBus(0, 77));
  EXPECT_NE(GainOnChip(0, 0), 99);
  EXPECT_THAT(ReadSix(KOR_GetPGain, 0), Each(64));
  EXPECT_THAT(ReadSix(KOR_GetMaxPulseSpeed, 0), Each(1'000'000));
  InRoutine([] { EXPECT_EQ(SetSpeedLimits(6, 0), KOR_OK); });
}

TEST_F(Mailbox, ARequestOutlastsAReset) {
  Start({6}, kPatientPeriod);
  auto gain = PostGain(99, 0);
  InRoutine([] { EXPECT_EQ(KOR_ResetMotion(), KOR_OK); });
  EXPECT_EQ(gain.get(), KOR_OK);
  EXPECT_EQ(GainOnChip(0, 0), 99);
}

TEST_F(Mailbox, ClosingSendsAPosterAway) {
  Start({6}, kPatientPeriod);
  auto gain = PostGain(99, 0);
  EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
  EXPECT_EQ(gain.get(), KOR_ERR_NOT_RUNNING);
  EXPECT_NE(GainOnChip(0, 0), 99);
}

}  // namespace
