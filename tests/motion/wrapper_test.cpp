// The module wrappers: their checks, what they write to the chip and what they read from it.
#include <cmath>
#include <set>
#include <string_view>

#include "tests/motion/modules.h"
#include "tests/motion/wrapper_table.h"

namespace {

using Wrappers = ModuleTest;
using testing::Each;

constexpr uint16_t kClosedCard = 5, kNoCard = 12;

// The threads of this process that have reached card 0 since its log was started; with `writesOnly`, those that have
// written a register of the chip (an ISA card's page register, which a reading selects too, is not one).
std::set<uint32_t> ThreadsInLog(bool writesOnly = false) {
  constexpr uint16_t kPageRegister = 30;
  std::set<uint32_t> threads;
  for (VCARD_Access access; VCARD_ReadLog(0, &access, 1) == 1;) {
    const bool chipWrite = access.isWrite && !(kIsaBus && access.offset == kPageRegister);
    if (!writesOnly || chipWrite) threads.insert(access.thread);
  }
  threads.erase(0);  // the kernel driver
  return threads;
}

TEST_F(Wrappers, EachReachesItsRegisterOnItsCard) {
  Start({4, 6}, kPatientPeriod);
  Ticking([&] {
    for (const WrapperRow& row : WrapperTable()) {
      SCOPED_TRACE(row.text);
      if (row.field) {
        ASSERT_NE(LastWritten(1, *row.field), row.value);
      }
      EXPECT_EQ(row.call(row.SoundUnit(), 1), KOR_OK);
      if (row.field) {
        EXPECT_EQ(LastWritten(1, *row.field), row.value);
      }
    }
  });
}

TEST_F(Wrappers, EachChecksTheSystemTheCardAndItsUnit) {
  using enum Addresses;
  for (const WrapperRow& row : WrapperTable()) EXPECT_EQ(row.call(0, 0), KOR_ERR_NOT_RUNNING) << row.text;

  Start({4});
  VCARD_StartLog(0);
  for (const WrapperRow& row : WrapperTable()) {
    SCOPED_TRACE(row.text);
    const Addresses kind = row.addresses;
    EXPECT_EQ(row.call(0, kNoCard), kind == kOpenCard ? KOR_ERR_NOT_RUNNING : KOR_ERR_ARGUMENT);
    if (!std::string_view(row.text).starts_with("EnableRIOSetControl")) {
      EXPECT_EQ(row.call(0, kClosedCard),
                kind == kValidCard || kind == kValidChannel ? KOR_ERR_ARGUMENT : KOR_ERR_NOT_RUNNING);
    }
    const int firstBadUnit = kind == kValidChannel ? 5 : kind == kAnyChannel ? 6 : kind == kInput ? 7 : 2;
    if (kind >= kAnyChannel) {
      EXPECT_EQ(row.call(firstBadUnit, 0), KOR_ERR_ARGUMENT);
    }
  }
  EXPECT_TRUE(ThreadsInLog().empty());
}

TEST_F(Wrappers, RefuseValuesOutOfRangeAndNullPointers) {
  Start({6});
  uint16_t word = 0;
  const int results[] = {
      KOR_SetENCFilterClock(256, 0),
      KOR_SetENCInputRate(3, 0, 0),
      KOR_SetENCGearRate(NAN, 0, 0),
      KOR_SetENCGearRate(INFINITY, 0, 0),
      KOR_SetENCLatchType(2, 0, 0),
      KOR_SetENCLatchSource(0x8000, 0, 0),
      KOR_SetLIOTriggerType(3, 0, 0),
      KOR_SetTimer(0x1000000, 0),
      KOR_SetDACClockDivider(256, 0),
      KOR_SetDACUpdateRate(0.07, 0),
      KOR_SetDACUpdateRate(1e-300, 0),
      KOR_SetDACUpdateRate(NAN, 0),
      KOR_SetDACOutput(10.5, 0, 0),
      KOR_SetDACOutput(NAN, 0, 0),
      KOR_SetDACTriggerOutput(-10.5, 0, 0),
      KOR_SetADCClockDivider(256, 0),
      KOR_SetADCUpdateRate(INFINITY, 0),
      KOR_SetADCConvType(2, 0, 0),
      KOR_SetADCConvMode(2, 0),
      KOR_SetADCInput(10.5, 0, 0),
      KOR_SetADCCompMask(4, 0),
      KOR_SetADCCompType(3, 0, 0),
      KOR_SetADCCompValue(-10.5, 0, 0),
      KOR_SetRIOClockDivider(256, 0, 0),
      KOR_SetRIOUpdateRate(-1, 0, 0),
      KOR_SetRIOTransError(17, 0, 0),
      KOR_SetRIOTriggerType(3, 0, 0, 0),
      KOR_SetRIOOutputValue(0, 0, 4, 0),
      KOR_GetRIOInputValue(&word, 0, 4, 0),
      KOR_GetENCValue(nullptr, 0, 0),
      KOR_GetENCMirrorOffset(nullptr, 0, 0),
      KOR_GetEmgcStopStatus(nullptr, 0),
      KOR_GetLDIInputStatus(nullptr, 0),
      KOR_GetHomeSensorStatus(nullptr, 0, 0),
      KOR_GetADCInput(nullptr, 0, 0),
      KOR_GetRIOMasterStatus(nullptr, 0, 0),
  };
  EXPECT_THAT(results, Each(KOR_ERR_ARGUMENT));
}

TEST_F(Wrappers, ReportWhatTheCardRefuses) {
  Start({4});
  InRoutine([&] {
    EXPECT_EQ(KOR_SetServoOn(4, 0), KOR_ERR_FAILED) << "the fifth channel has no servo output";
    EXPECT_EQ(KOR_SetWatchDogResetPeriod(0x1000000, 0), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_EnableRIOSetControl(0, kClosedCard), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_SetADCInput(1, 0, 0), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_SetRIOInputValue(1, 0, 0, 0), KOR_ERR_FAILED);
  });
}

TEST_F(Wrappers, AFailedReadingLeavesTheVariableAlone) {
  Start({6, 6});
  uint16_t word = 77;
  float volts = 77;
  int32_t count = 77;
  InRoutine([&] {
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, VCARD_FOREVER);
    EXPECT_EQ(KOR_GetRIOInputValue(&word, 0, 0, 1), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_GetRIOSlaveStatus(&word, 0, 1), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_GetADCInput(&volts, 0, 1), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_GetENCLatchValue(&count, 0, 1), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_GetErrorCount(&count, nullptr, nullptr, nullptr, nullptr, nullptr, 1), KOR_ERR_FAILED);
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
  });
  EXPECT_EQ(word, 77);
  EXPECT_EQ(volts, 77);
  EXPECT_EQ(count, 77);
}

TEST_F(Wrappers, LeaveAClosedLoopItsAnalogueOutput) {
  CloseLoop(3, 0);
  Start({6});
  const int results[] = {KOR_SetDACOutput(1, 3, 0),        KOR_SetDACTriggerOutput(1, 3, 0),
                         KOR_SetDACTriggerSource(1, 3, 0), KOR_EnableDACTriggerMode(3, 0),
                         KOR_DisableDACTriggerMode(3, 0),  KOR_StopDACConv(0)};
  EXPECT_THAT(results, Each(KOR_ERR_CLOSED_LOOP));
  EXPECT_EQ(KOR_SetDACOutput(10.5, 3, 0), KOR_ERR_ARGUMENT);
  InRoutine([] { EXPECT_EQ(KOR_SetDACOutput(-2.5, 2, 0), KOR_OK); });
  EXPECT_NEAR(VCARD_GetAnalogOutput(0, 2), -2.5, 1e-3);
}

// A new control mode takes over the analogue output only once the card has been programmed with it.
TEST_F(Wrappers, TheModeInForceOwnsTheAnalogueOutput) {
  CloseLoop(3, 0);
  Start({6});
  const _MAC_PARAM open = StandardMechanics();
  ASSERT_EQ(KOR_SetMacParam(&open, 3, 0), KOR_OK);
  CloseLoop(2, 0);
  EXPECT_EQ(KOR_StopDACConv(0), KOR_ERR_CLOSED_LOOP);
  EXPECT_EQ(KOR_SetDACOutput(1, 3, 0), KOR_ERR_CLOSED_LOOP);
  InRoutine([] { EXPECT_EQ(KOR_SetDACOutput(1, 2, 0), KOR_OK); });
  ASSERT_EQ(WhileTicking(KOR_UpdateParam), KOR_OK);
  EXPECT_EQ(KOR_SetDACOutput(1, 2, 0), KOR_ERR_CLOSED_LOOP);
  InRoutine([] { EXPECT_EQ(KOR_SetDACOutput(1, 3, 0), KOR_OK); });
}

TEST_F(Wrappers, DifferByBus) {
  EXPECT_EQ(KOR_SetADCUpdateRate(0, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetDACUpdateRate(0, 0), ByBus(KOR_ERR_NOT_RUNNING, KOR_ERR_ARGUMENT));
  CloseLoop(0, 0);
  Start({6});
  InRoutine([&] {
    EXPECT_EQ(KOR_SetENCLatchSource(0x8000, 0, kClosedCard), ByBus(KOR_ERR_NOT_RUNNING, KOR_ERR_ARGUMENT));
    EXPECT_EQ(KOR_SetADCCompValue(-7, 0, 0), ByBus(KOR_ERR_ARGUMENT, KOR_OK));
    EXPECT_EQ(KOR_SetENCGearRate(21475, 1, 0), ByBus(KOR_OK, KOR_ERR_ARGUMENT));
    EXPECT_EQ(KOR_SetENCGearRate(1e-6, 1, 0), ByBus(KOR_OK, KOR_ERR_ARGUMENT));

    VCARD_MoveEncoder(0, 0, -9);
    EXPECT_EQ(KOR_SetServoOn(0, 0), KOR_OK);
    int32_t error = -1;
    EXPECT_EQ(KOR_GetErrorCount(&error, nullptr, nullptr, nullptr, nullptr, nullptr, 0), KOR_OK);
    EXPECT_EQ(error, ByBus(0, 9));

    KOR_SetENCGearRate(1.000019, 1, 0);
    VCARD_MoveEncoder(0, 1, 1'500'001);
  });
  EXPECT_EQ(Read(KOR_GetENCValue, 1, 0), ByBus(1'500'029, 1'500'016));
}

// On ISA what a wrapper does to the card is done by the tick. A reading whose sample is not current, because the tick
// is late, is taken where the caller is, as is the look that finds that out: they write nothing.
TEST_F(Wrappers, OnIsaOnlyTheTickWritesToTheCard) {
  Start({6}, kPatientPeriod);
  uint32_t tick = 0, caller = 0;
  InRoutine([&] { tick = VCARD_GetThreadTag(); });

  VCARD_StartLog(0);
  Ticking([&] {
    caller = VCARD_GetThreadTag();
    for (const WrapperRow& row : WrapperTable()) EXPECT_EQ(row.call(row.SoundUnit(), 0), KOR_OK) << row.text;
  });
  Step();
  EXPECT_EQ(ThreadsInLog(true), (std::set{tick, ByBus(caller, tick)}));
}

// Positions are defined on a stopped group, whose counters stand still, so the tick's sample is as good as the card.
TEST_F(Wrappers, OnIsaPositionsAreDefinedFromTheTicksSample) {
  constexpr int kNo = KOR_UNUSED;
  KOR_CreateGroup(0, 1, 2, 3, 4, kNo, 0);
  Start({6});
  VCARD_MoveEncoder(0, 1, 250);
  uint32_t tick = 0;
  InRoutine([&] { tick = VCARD_GetThreadTag(); });

  VCARD_StartLog(0);
  EXPECT_EQ(KOR_DefinePos(0, 5, 0), KOR_OK);
  EXPECT_EQ(KOR_DefinePosHere(0, KOR_AXIS_Y), KOR_OK);
  EXPECT_EQ(KOR_SetMirrorAxis(kNo, kNo, 5, kNo, kNo, kNo, 0), 0);
  Step();
  EXPECT_EQ(ThreadsInLog(), ByBus(std::set{tick, VCARD_GetThreadTag()}, std::set{tick}));

  EXPECT_EQ(PulsePos(), (Pulses{5000, 250, 0, 0, 0, 0}));
  EXPECT_GE(KOR_Line(6, 1.25, 1, 0, 0, 0, 0, KOR_AXIS_ALL), 0);
  StepToStop();
  EXPECT_EQ(Motors(), (Pulses{1000, 1000, 1000, 0, 0, 1000}));
}

TEST_F(Wrappers, InputsAreReadAtOnceOnPciAndFromTheSampleOnIsa) {
  Start({6});
  Step();

  // By default a channel is on its home sensor when that reads 0.
  VCARD_SetHomeSensor(0, 4, 0, 0);
  VCARD_SetLocalInputs(0, 0x8100000);
  VCARD_SetEmergencyStop(0, 1);
  VCARD_MoveEncoder(0, 2, -40);
  EXPECT_EQ(Read(KOR_GetHomeSensorStatus, 4, 0), ByBus(0, 1));
  EXPECT_EQ(Read(KOR_GetLDIInputStatus, 0), ByBus(0x8100000u, 0u));
  EXPECT_EQ(Read(KOR_GetENCValue, 2, 0), ByBus(-40, 0));
  EXPECT_EQ(Read(KOR_GetEmgcStopStatus, 0), 0);

  Step();
  EXPECT_EQ(Read(KOR_GetHomeSensorStatus, 4, 0), 0);
  EXPECT_EQ(Read(KOR_GetHomeSensorStatus, 3, 0), 1);
  EXPECT_EQ(Read(KOR_GetLDIInputStatus, 0), 0x8100000u);
  EXPECT_EQ(Read(KOR_GetENCValue, 2, 0), -40);
  EXPECT_EQ(Read(KOR_GetEmgcStopStatus, 0), 1);
}

TEST_F(Wrappers, EveryChannelReadsItsEncoderAlsoOutsideAGroup) {
  constexpr int kNo = KOR_UNUSED;
  KOR_CreateGroup(0, 1, kNo, kNo, kNo, kNo, 0);
  KOR_SetMirrorAxis(5, kNo, kNo, kNo, kNo, kNo, 0);
  Start({6});
  const int32_t moved[] = {11, -12, 13, -14, 15, -16};  // 0 and 1 are axes, 5 is a mirror, the others are free
  for (int channel = 0; channel < 6; ++channel) VCARD_MoveEncoder(0, channel, moved[channel]);
  Step();
  for (uint16_t channel = 0; channel < 6; ++channel) EXPECT_EQ(Read(KOR_GetENCValue, channel, 0), moved[channel]);
}

TEST_F(Wrappers, EncoderCountsAreScaledAndOffset) {
  Start({6});
  ASSERT_EQ(KOR_DefinePos(1, 10 / kPulsesPerUnit, 0), KOR_OK);
  InRoutine([&] {
    KOR_SetENCGearRate(0.5, 1, 0);
    VCARD_SetIndexPulses(0, 1, -3, 1000);
    KOR_SetENCLatchSource(1 << 1, 1, 0);
    VCARD_MoveEncoder(0, 1, -3);
    EXPECT_EQ(Read(KOR_GetENCIndexStatus, 1, 0), 1);
    EXPECT_EQ(Read(KOR_GetENCIndexStatus, 0, 0), 0);
    EXPECT_EQ(Read(KOR_GetENCLatchValue, 1, 0), 9) << "-1.5 is cut before the offset is added";
  });
  EXPECT_EQ(Read(KOR_GetENCValue, 1, 0), 8) << "and here after";

  InRoutine([&] {
    const driver::Field compare = driver::reg::enc::Compare(1).Whole();
    KOR_SetENCCompValue(110, 1, 0);
    EXPECT_EQ(LastWritten(0, compare), 200);
    KOR_SetENCGearRate(0, 1, 0);
    KOR_SetENCCompValue(110, 1, 0);
    EXPECT_EQ(LastWritten(0, compare), 100);

    KOR_SetENCGearRate(1, 1, 0);
    EXPECT_EQ(KOR_ClearENCCounter(1, 0), KOR_OK);
  });
  EXPECT_EQ(Read(KOR_GetENCValue, 1, 0), 0);
  int32_t output = -1;
  KOR_GetPulsePos(nullptr, &output, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(output, 0);
}

// A handwheel's axis would follow such a step.
TEST_F(Wrappers, NeitherAGearRateNorAClearLooksLikeEncoderTravel) {
  Start({6});
  const auto speedOfNextTick = [] {
    Step();
    return Read(KOR_GetEncoderSpeed, 0, 0);
  };
  VCARD_MoveEncoder(0, 0, 1000);
  const double thousand = speedOfNextTick();
  ASSERT_GT(thousand, 0);

  InRoutine([] { KOR_SetENCGearRate(3, 0, 0); });
  EXPECT_EQ(Read(KOR_GetEncoderSpeed, 0, 0), 0);
  EXPECT_EQ(Read(KOR_GetENCValue, 0, 0), 3000);
  InRoutine([] { KOR_ClearENCCounter(0, 0); });
  EXPECT_EQ(Read(KOR_GetEncoderSpeed, 0, 0), 0);
  VCARD_MoveEncoder(0, 0, 1000);
  EXPECT_DOUBLE_EQ(speedOfNextTick(), 3 * thousand);
}

TEST_F(Wrappers, AnalogueInputsAreConverted) {
  Start({6});
  VCARD_SetAnalogInput(0, 3, 2.5);
  InRoutine([&] {
    KOR_SetADCConvType(VARNO_ADC_UNIPOLAR, 3, 0);
    KOR_SetADCConvMode(KOR_ADC_CONTINUOUS, 0);
    KOR_EnableADCConvChannel(3, 0);
    EXPECT_EQ(Read(KOR_GetADCWorkStatus, 0), 0);
    KOR_StartADCConv(0);
    EXPECT_EQ(Read(KOR_GetADCWorkStatus, 0), 1);
    EXPECT_EQ(Read(KOR_GetADCConvType, 3, 0), VARNO_ADC_UNIPOLAR);
    EXPECT_EQ(Read(KOR_GetADCConvType, 2, 0), VARNO_ADC_BIPOLAR);
    EXPECT_EQ(Read(KOR_GetADCInput, 3, 0), 2.5F);

    KOR_SetADCCompValue(-1.25, 2, 0);
    EXPECT_EQ(Read(KOR_GetADCCompValue, 2, 0), ByBus(-511 * 10.0F / 4096, -1.24511F));
  });
}

TEST_F(Wrappers, RemoteWordsTravelAndTheStatusNamesTheSideThatFailed) {
  Start({6});
  InRoutine([&] {
    KOR_EnableRIOSetControl(1, 0);
    KOR_EnableRIOSlaveControl(1, 0);
    VCARD_SetRemoteInput(0, 1, 0, 3, 0x8421);
    KOR_SetRIOOutputValue(0xF00D, 1, 2, 0);
    EXPECT_EQ(Read(KOR_GetRIOInputValue, 1, 3, 0), 0x8421);
    EXPECT_EQ(Read(KOR_GetRIOOutputValue, 1, 2, 0), 0xF00D);
    EXPECT_EQ(VCARD_GetRemoteOutput(0, 1, 0, 2), 0xF00D);

    for (const int failure : {VCARD_REMOTE_SOUND, VCARD_REMOTE_SLAVE0, VCARD_REMOTE_MASTER}) {
      SCOPED_TRACE(failure);
      VCARD_SetRemoteFailure(0, 1, failure);
      EXPECT_EQ(Read(KOR_GetRIOTransStatus, 1, 0), failure == VCARD_REMOTE_SOUND);
      EXPECT_EQ(Read(KOR_GetRIOMasterStatus, 1, 0), failure != VCARD_REMOTE_MASTER);
      EXPECT_EQ(Read(KOR_GetRIOSlaveStatus, 1, 0), failure != VCARD_REMOTE_SLAVE0);
    }
  });
}

TEST_F(Wrappers, QueuedOutputsTouchOnlyTheServoLinesThatTheCardHas) {
  Start({4});
  const auto outputs = [] { return LastWritten(0, driver::reg::lio::kLdo.Next().Whole()); };
  const uint16_t before = outputs();
  ASSERT_EQ(before & 0xF, 0xF);
  KOR_QueueLIOOutputLow(0x3F, 0);
  StepToStop();
  EXPECT_EQ(outputs(), before & ~0xF);
  KOR_QueueLIOOutputHigh(0x35, 0);
  StepToStop();
  EXPECT_EQ(outputs(), before & ~0xA);
}

TEST_F(Wrappers, RefreshingKeepsTheWatchdogFromResettingTheCard) {
  Start({6, 6});
  InRoutine([] {
    KOR_SetTimer(kCyclesPerTick, 1);
    KOR_SetWatchDogTimer(5, 1);
    KOR_EnableTimer(1);
    KOR_EnableWatchDogTimer(1);
  });
  for (int tick = 0; tick < 20; ++tick) InRoutine([] { KOR_RefreshWatchDogTimer(1); });
  EXPECT_EQ(VCARD_GetWatchdogResets(1), 0);
  Step(10);
  EXPECT_EQ(VCARD_GetWatchdogResets(1), 1);
}

// The watchdog resets the card when it runs out, and the chip does not say so. Switching the watchdog off afterwards
// drives no line but those that the library has switched, and it has switched no servo on.
TEST_F(Wrappers, AfterAWatchdogTripSwitchingItOffDrivesNoServo) {
  Start({6, 6});
  InRoutine([] {
    KOR_SetTimer(kCyclesPerTick, 1);
    KOR_SetWatchDogTimer(2, 1);
    KOR_EnableTimer(1);
    KOR_EnableWatchDogTimer(1);
  });
  Step(4);
  ASSERT_EQ(VCARD_GetWatchdogResets(1), 1);
  ASSERT_EQ(VCARD_GetLocalOutputs(1) & 0xFF0000, 0xFF0000U) << "the trip leaves every drive off";

  InRoutine([] { EXPECT_EQ(KOR_DisableWatchDogTimer(1), KOR_OK); });
  constexpr uint32_t kServosAndReady = 0x7F0000;  // lines 16 to 22, active low
  EXPECT_EQ(VCARD_GetLocalOutputs(1) & kServosAndReady, kServosAndReady);
}

// A closed system leaves no drive enabled and no voltage commanded.
TEST_F(Wrappers, AClosedSystemLeavesEveryOutputOffAndEveryVoltageAtZero) {
  Start({6});
  InRoutine([] {
    EXPECT_EQ(KOR_SetServoOn(0, 0), KOR_OK);
    EXPECT_EQ(KOR_SetDACOutput(3, 1, 0), KOR_OK);
    EXPECT_EQ(KOR_StartDACConv(0), KOR_OK);
  });
  ASSERT_NE(VCARD_GetLocalOutputs(0) & 0xFF0000, 0xFF0000U);
  ASSERT_NEAR(VCARD_GetAnalogOutput(0, 1), 3, 1e-3);

  EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
  EXPECT_EQ(VCARD_GetLocalOutputs(0), 0xFFFFFFFF);
  EXPECT_EQ(VCARD_GetAnalogOutput(0, 1), 0);
}

TEST_F(Wrappers, InSimulationInputsAreWhatTheCallerSets) {
  const std::vector<_CARD_ENTRY> cards = AddCards({6, 6});
  ASSERT_EQ(KOR_InitSimulation(1, cards.data(), 2), KOR_OK);
  EXPECT_EQ(KOR_SetADCInput(-1.2345678F, 2, 1), KOR_OK);
  EXPECT_EQ(KOR_SetRIOInputValue(0xCAFE, 1, 3, 1), KOR_OK);
  EXPECT_EQ(Read(KOR_GetADCInput, 2, 1), -1.2345678F);
  EXPECT_EQ(Read(KOR_GetADCInput, 2, 0), 0);
  EXPECT_EQ(Read(KOR_GetRIOInputValue, 1, 3, 1), 0xCAFE);
  EXPECT_EQ(Read(KOR_GetRIOInputValue, 0, 3, 1), 0);

  KOR_CloseSystem();
  ASSERT_EQ(KOR_InitSystem(1, cards.data(), 2), KOR_OK);
  KOR_CloseSystem();
  ASSERT_EQ(KOR_InitSimulation(1, cards.data(), 2), KOR_OK);
  EXPECT_EQ(Read(KOR_GetADCInput, 2, 1), 0);
  EXPECT_EQ(Read(KOR_GetRIOInputValue, 1, 3, 1), 0);
}

TEST_F(Wrappers, InSimulationNoGetterMakesUpAnAnswer) {
  StartSimulation();
  EXPECT_EQ(KOR_SetDACOutput(1, 0, 0), KOR_OK);
  EXPECT_EQ(KOR_SetRIOOutputValue(1, 0, 0, 0), KOR_OK);
  EXPECT_EQ(KOR_SetServoOn(0, 0), ByBus(KOR_ERR_FAILED, KOR_OK));
  EXPECT_EQ(Read(KOR_GetRIOSlaveStatus, 0, 0), 1);
  EXPECT_EQ(Read(KOR_GetHomeSensorStatus, 0, 0), 0);

  uint16_t word = 77;
  EXPECT_EQ(KOR_GetADCConvType(&word, 0, 0), KOR_OK);
  EXPECT_EQ(KOR_GetENCIndexStatus(&word, 0, 0), KOR_ERR_FAILED);
  EXPECT_EQ(KOR_GetRIOOutputValue(&word, 0, 0, 0), KOR_ERR_FAILED);
  EXPECT_EQ(word, 77);

  ASSERT_EQ(KOR_DefinePos(0, 3, 0), KOR_OK);
  EXPECT_EQ(Read(KOR_GetENCValue, 0, 0), 3 * kPulsesPerUnit);
}

}  // namespace
