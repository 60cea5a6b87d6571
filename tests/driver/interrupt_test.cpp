// From a module's flag to the caller's routine.
#include <atomic>

#include "tests/driver/fixture.h"

namespace {

using Served = std::vector<std::pair<Module, unsigned>>;  // the module and its flags

class Interrupts : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    onInterrupt_ = [this](Module module, unsigned flags) { served_.emplace_back(module, flags); };
  }

  Served Step(int periods = 1) {
    VCARD_Step(slot_, periods);
    return std::exchange(served_, {});
  }

  void RaiseEncoderCompare(uint16_t channel) {
    VARNO_ENC_StartInput(kCard);
    VARNO_ENC_SetCompValue(channel, 10, kCard);
    VARNO_ENC_EnableCompInt(channel, kCard);
    VCARD_MoveEncoder(slot_, channel, 10);
  }

  void RaiseRemoteInput(uint16_t set, uint16_t bank, uint16_t word) {
    VARNO_RIO_EnableSetControl(set, kCard);
    VARNO_RIO_EnableSlaveControl(set, bank, kCard);
    VARNO_RIO_SetIntType(set, bank, word, VARNO_EDGE_RISING, kCard);
    VARNO_RIO_EnableInputInt(set, bank, word, kCard);
    VCARD_SetRemoteInput(slot_, set, bank, word, 1);
  }

  // Raises them against the order of service, and the DDA's with the next period. Returns what the routines are to see.
  Served RaiseEveryModule() {
    VARNO_ENC_StartInput(kCard);
    VARNO_PCL_EnableErrorCounter(2, kCard);
    VARNO_PCL_EnableOverflowInt(2, kCard);
    VCARD_MoveEncoder(slot_, 2, 40000);

    VARNO_LIO_SetDFIIntType(6, VARNO_EDGE_RISING, kCard);
    VARNO_LIO_EnableDFIInt(6, kCard);
    VCARD_SetDfiInputs(slot_, 1 << 6);

    VARNO_ADC_EnableTagInt(kCard);
    VARNO_ADC_StartConv(kCard);

    VARNO_RIO_EnableTransInt(1, kCard);
    RaiseRemoteInput(1, 0, 0);
    VCARD_SetRemoteFailure(slot_, 1, VCARD_REMOTE_MASTER);
    RaiseRemoteInput(0, 2, 1);

    RaiseEncoderCompare(6);
    VCARD_SetIndexPulses(slot_, 5, 3, 1000);
    VARNO_ENC_EnableIndexInt(5, kCard);
    VCARD_MoveEncoder(slot_, 5, 4);
    RaiseEncoderCompare(1);

    VARNO_DDA_EnableCycleInt(kCard);
    return {{kDda, 1 << 6},       {kEnc012, 1 << 1}, {kEnc345, 1 << 5}, {kEnc678, 1 << 0}, {kRio0, 1 << 9},
            {kRio1, 1 << 12 | 1}, {kAdc, 1 << 9},    {kLio, 1 << 14},   {kPcl, 1 << 2}};
  }

  template <typename Record>
  static unsigned Poll(int(CHIPWAY_CALL* getter)(Record*, uint16_t)) {
    const auto record = Get<Record>(kCard, getter);
    return FlagsOf(&record, sizeof record);
  }

  Served served_;
};

TEST_F(Interrupts, ModulesAreServedInOrderWithTheirFlags) {
  Open(6, kRoutines);
  const Served expected = RaiseEveryModule();
  EXPECT_EQ(Step(), expected);
  EXPECT_EQ(Step(2), (Served{expected[kDda], expected[kDda]}));
}

TEST_F(Interrupts, TheSameFlagsCanBePolled) {
  Open(6, kRoutines);
  VCARD_SetFaults(slot_, VCARD_FAULT_SILENT);
  const Served expected = RaiseEveryModule();
  EXPECT_EQ(Step(), Served{});

  EXPECT_EQ(Poll(VARNO_GetIntSource), 0x1FFU);
  EXPECT_EQ(Poll(VARNO_ENC345_GetIntCondition), expected[kEnc345].second);
  EXPECT_EQ(Poll(VARNO_GetIntSource), 0x1FBU);
  EXPECT_EQ(Poll(VARNO_DDA_GetIntCondition), expected[kDda].second);
  EXPECT_EQ(Poll(VARNO_ENC012_GetIntCondition), expected[kEnc012].second);
  EXPECT_EQ(Poll(VARNO_ENC678_GetIntCondition), expected[kEnc678].second);
  EXPECT_EQ(Poll(VARNO_RIO0_GetIntCondition), expected[kRio0].second);
  EXPECT_EQ(Poll(VARNO_RIO1_GetIntCondition), expected[kRio1].second);
  EXPECT_EQ(Poll(VARNO_ADC_GetIntCondition), expected[kAdc].second);
  EXPECT_EQ(Poll(VARNO_LIO_GetIntCondition), expected[kLio].second);
  EXPECT_EQ(Poll(VARNO_PCL_GetIntCondition), expected[kPcl].second);

  _INT_SOURCE source{1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(VARNO_GetIntSource(&source, kCard), 0);
  EXPECT_EQ(FlagsOf(&source, sizeof source), 0U);
}

TEST_F(Interrupts, ANewInitDropsTheOldRoutinesAndStillClearsTheFlags) {
  Open(6, kRoutines);
  VARNO_Close(kCard);
  ASSERT_EQ(InitCard(kCard, 6), 1);
  RaiseEveryModule();
  EXPECT_EQ(Step(), Served{});
  _INT_SOURCE source;
  EXPECT_EQ(VARNO_GetIntSource(&source, kCard), 0);
}

TEST_F(Interrupts, DefaultRoutinesStandInForNullOnesAtTheNextInit) {
  const auto raiseAdcAndLio = [this] {
    VARNO_ADC_EnableConvInt(kCard);
    VARNO_ADC_StopConv(kCard);
    VARNO_ADC_StartConv(kCard);
    VARNO_LIO_SetLDIIntType(0, VARNO_EDGE_RISING, kCard);
    VARNO_LIO_EnableLDIInt(0, kCard);
    for (const uint32_t level : {0, 1}) VCARD_SetLocalInputs(slot_, level);
    std::vector<Module> called;
    for (const auto& [module, flags] : Step(0)) called.push_back(module);
    return called;
  };
  // The routines of other modules, with records no larger, tell the defaults from the init's own.
  const auto setDefaults = [](ISR_FUNCTION adc, ISR_FUNCTION lio) {
    EXPECT_EQ(VARNO_SetISRFunction(nullptr, nullptr, adc, lio, nullptr, kCard), 1);
  };
  Open();
  setDefaults(kRoutines[kEnc012], kRoutines[kEnc345]);
  EXPECT_THAT(raiseAdcAndLio(), testing::ElementsAre());
  VARNO_Close(kCard);
  ASSERT_EQ(InitCard(kCard, 6), 1);
  EXPECT_EQ(raiseAdcAndLio(),
            kBus.keepsDefaultsGivenWhileOpen ? (std::vector{kEnc012, kEnc345}) : std::vector<Module>{});

  VARNO_Close(kCard);
  setDefaults(kRoutines[kEnc678], kRoutines[kEnc345]);
  Routines own{};
  own[kLio] = kRoutines[kLio];
  ASSERT_EQ(InitCard(kCard, 6, own), 1);
  EXPECT_EQ(raiseAdcAndLio(), (std::vector{kEnc678, kLio}));
}

TEST_F(Interrupts, TheSourcesAreReadAgainAfterEachPass) {
  Open(6, kRoutines);
  onInterrupt_ = [this, record = onInterrupt_](Module module, unsigned flags) {
    record(module, flags);
    VCARD_SetFaults(slot_, VCARD_FAULT_SILENT);  // no second interrupt comes to the rescue
    if (module == kRio0) RaiseEncoderCompare(0);
  };
  RaiseRemoteInput(0, 0, 0);
  EXPECT_EQ(Step(0), (Served{{kRio0, 1}, {kEnc012, 1}}));
}

TEST_F(Interrupts, AWaitThatEndsWithoutAnInterruptTouchesNothing) {
  Open(6, kRoutines);
  VCARD_RaiseStray(slot_, VCARD_STRAY_NO_CALL);
  EXPECT_EQ(TransfersOf(
                slot_, [&] { Step(0); }, kAllSpaces),
            Transfers{});
  VARNO_DDA_EnableCycleInt(kCard);
  EXPECT_EQ(Step().size(), 1U);
}

TEST_F(Interrupts, ServiceGoesOnAfterFailedWaits) {
  std::atomic<int> ticks = 0;
  onInterrupt_ = [&](Module, unsigned) { ++ticks; };
  VCARD_FailRequests(VCARD_REQUEST_INTERRUPT_WAIT, 1, 3);
  Open(6, kRoutines);
  VARNO_DDA_SetTime(1, 0, kCard);
  VARNO_DDA_EnableCycleInt(kCard);
  VCARD_Resume();
  WaitUntil([&] { return ticks >= 5; });
  EXPECT_EQ(VARNO_Close(kCard), 1);
}

// A PCI handler that cannot rearm the bridge leaves that to the next access, from any thread; an ISA card interrupts
// again by itself.
TEST_F(Interrupts, InterruptsComeBackOnceTheCardAnswersAgain) {
  const auto servesTheCycle = testing::Contains(testing::Pair(kDda, 1 << 6));
  Open(6, kRoutines);
  VARNO_DDA_EnableCycleInt(kCard);
  EXPECT_THAT(Step(), servesTheCycle);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 5);  // all that the next interrupt tries
  Step(3);
  int16_t empty = 0;
  EXPECT_EQ(VARNO_DDA_CheckFIFOEmpty(0, &empty, kCard), 1);
  EXPECT_THAT(Step(), servesTheCycle);
  EXPECT_THAT(Step(), servesTheCycle);
}

TEST_F(Interrupts, ACardThatIsGoneCallsNoRoutineAndCanBeClosed) {
  Open(6, kRoutines);
  VCARD_SetFaults(slot_, VCARD_FAULT_GONE);
  VCARD_RaiseStray(slot_, VCARD_STRAY_INTERRUPT);
  EXPECT_THAT(TransfersOf(
                  slot_, [&] { EXPECT_EQ(Step(0), Served{}); }, kAllSpaces),
              testing::Not(testing::IsEmpty()));
  EXPECT_EQ(VARNO_Close(kCard), 1);
}

}  // namespace
