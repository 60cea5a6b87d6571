// The getters against a machine that moves: what each makes of the words that it reads.
#include <functional>

#include "tests/driver/fixture.h"

namespace {

using Modules = DriverTest;
using testing::ElementsAre;

constexpr uint32_t kDrivesOff = 0xFF0000;  // lines 16 to 23: servos, position ready and pulses, active low
constexpr uint16_t kRemoteSets = 2;

TEST_F(Modules, EveryQueuedPulseReachesItsMotorAndCounter) {
  Open();
  const auto command = [](int axis) { return (axis % 2 ? -1 : 1) * (32767 - axis); };
  for (uint16_t axis = 0; axis < 6; ++axis) {
    VARNO_DDA_EnableOutputChannel(axis, kCard);
    VARNO_DDA_EnablePulseCounter(axis, kCard);
    for (int i = 0; i < 4 + axis; ++i) VARNO_DDA_SendPulse(axis, command(axis), kCard);
  }
  VARNO_ENC_StartInput(kCard);
  VARNO_DDA_StartEngine(kCard);
  VCARD_Step(slot_, 3);

  for (uint16_t axis = 0; axis < 6; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_EQ(VCARD_GetMotorPosition(slot_, axis), 3 * command(axis));
    EXPECT_EQ(Get<int32_t>(kCard, VARNO_DDA_GetOutputPulse, axis), 3 * command(axis));
    EXPECT_EQ(Get<int32_t>(kCard, VARNO_ENC_GetValue, axis), 3 * command(axis));
    EXPECT_EQ(Get<int32_t>(kCard, VARNO_DDA_GetCurrentCmd, axis), command(axis));
    EXPECT_EQ(Get<int16_t>(kCard, VARNO_DDA_GetStockCount, axis), 1 + axis);
  }
}

TEST_F(Modules, FifoStateFollowsTheStock) {
  Open();
  for (int stock = 0; stock <= 64; ++stock) {
    SCOPED_TRACE(stock);
    EXPECT_EQ(Get<int16_t>(kCard, VARNO_DDA_GetStockCount, 3), stock);
    EXPECT_EQ(Get<int16_t>(kCard, VARNO_DDA_CheckFIFOEmpty, 3), stock == 0);
    EXPECT_EQ(Get<int16_t>(kCard, VARNO_DDA_CheckFIFOFull, 3), stock >= kBus.fullStock);
    VARNO_DDA_SendPulse(3, 1, kCard);
  }
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_DDA_CheckFIFOEmpty, 2), 1);
}

TEST_F(Modules, ThePeriodReportedIsTheOneThatRunsAndOutlivesAClose) {
  Open();
  const float period = VARNO_DDA_AuxSetTime(0.5F, 5, kCard);
  EXPECT_EQ(period, 0.8192F);
  const double start = VCARD_GetTime();
  VCARD_Step(slot_, 10);
  EXPECT_NEAR(VCARD_GetTime() - start, 10 * period, 1e-5);

  EXPECT_EQ(VARNO_DDA_AuxSetTime(200, 0, kCard), 0);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 1, 1);
  EXPECT_EQ(VARNO_DDA_AuxSetTime(1, 0, kCard), 0);
  VARNO_Close(kCard);
  ASSERT_EQ(InitCard(kCard, 6), 1);
  EXPECT_EQ(Get<float>(kCard, VARNO_DDA_GetTime), period);
}

TEST_F(Modules, AnEncoderLatchesAtItsIndex) {
  Open();
  VCARD_SetIndexPulses(slot_, 7, -70000, 1000000);
  VARNO_ENC_StartInput(kCard);
  VARNO_ENC_SetTrigSource(7, 1 << 7, kCard);
  VCARD_MoveEncoder(slot_, 7, -70000);
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ENC_GetIndexStatus, 7), 1);
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ENC_GetIndexStatus, 6), 0);
  VCARD_MoveEncoder(slot_, 7, -5);
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ENC_GetIndexStatus, 7), 0);
  EXPECT_EQ(Get<int32_t>(kCard, VARNO_ENC_GetLatchValue, 7), -70000);
  EXPECT_EQ(Get<int32_t>(kCard, VARNO_ENC_GetValue, 7), -70005);
}

TEST_F(Modules, TheErrorCounterIsSigned) {
  Open();
  VARNO_ENC_StartInput(kCard);
  VARNO_PCL_EnableErrorCounter(4, kCard);
  VCARD_MoveEncoder(slot_, 4, 300);
  EXPECT_EQ(Get<int32_t>(kCard, VARNO_PCL_GetErrorCounter, 4), -300);
}

TEST_F(Modules, LocalInputsAreMaskedExceptOnTheSecondBoard) {
  Open();
  VCARD_SetLocalInputs(slot_, 0xFEDCBA98);
  VCARD_SetDfiInputs(slot_, 0x89BCDEF1);
  EXPECT_EQ(Get<uint32_t>(kCard, VARNO_LIO_GetLDIInput), 0x0EDCBA98U);
  EXPECT_EQ(Get<uint32_t>(kCard, VARNO_LIO_GetDFIInput), 0x000CDEF1U);
  EXPECT_EQ(Get<uint32_t>(kCard, KEBO_LIO_GetLDIInput), 0xFEDCBA98U);
  EXPECT_EQ(Get<uint32_t>(kCard, KEBO_LIO_GetDFIInput), 0x89BCDEF1U);
}

class AxisSignals : public DriverTest {
 protected:
  // The one input that makes the getter answer 1: an LDI bit, or kDfi and a DFI bit.
  template <typename Getter, typename... Axis>
  int InputOf(Getter getter, Axis... axis) {
    std::vector<int> inputs;
    for (int input = 0; input < 2 * kDfi; ++input) {
      VCARD_SetLocalInputs(slot_, input < kDfi ? 1U << input : 0);
      VCARD_SetDfiInputs(slot_, input < kDfi ? 0 : 1U << (input - kDfi));
      if (Get<int16_t>(kCard, getter, axis...) == 1) inputs.push_back(input);
    }
    return inputs.size() == 1 ? inputs[0] : -1;
  }

  void ExpectLayout(int axes, int firstDown, int firstHome) {
    for (int axis = 0; axis < axes; ++axis) {
      EXPECT_EQ(InputOf(VARNO_LIO_GetOverTravelUp, axis), axis);
      EXPECT_EQ(InputOf(VARNO_LIO_GetOverTravelDown, axis), firstDown + axis);
    }
    for (int axis = 0; axis < 6; ++axis) {
      EXPECT_EQ(InputOf(VARNO_LIO_GetHomeSensor, axis), axis < 4 ? firstHome + axis : kDfi + 5 + axis);
    }
    EXPECT_EQ(InputOf(VARNO_LIO_GetEmgcStopStatus), kDfi + 11);
    EXPECT_EQ(InputOf(VARNO_LIO_Get24VSensor), kDfi + 17);
  }

  static constexpr int kDfi = 32;
};

TEST_F(AxisSignals, OfASixAxisCard) {
  Open(6);
  ExpectLayout(6, 6, 12);
}

TEST_F(AxisSignals, OfAFourAxisCard) {
  Open(4);
  ExpectLayout(4, 4, 8);

  int16_t level = 0;
  VARNO_LIO_SetLDOOutput(0xFFFFFFFF, kCard);
  EXPECT_EQ(VARNO_LIO_GetOverTravelUp(4, &level, kCard), 0);
  EXPECT_EQ(VARNO_LIO_GetOverTravelDown(4, &level, kCard), 0);
  EXPECT_EQ(VARNO_LIO_ServoOn(4, kCard), 0);
  EXPECT_EQ(VARNO_LIO_ServoOn(3, kCard), 1);
  EXPECT_EQ(VARNO_LIO_EnablePrdy(kCard), 1);
  EXPECT_EQ(~VCARD_GetLocalOutputs(slot_), 1U << 19 | 1U << kBus.readyBitOn4Axis);
}

// The outputs are active low. A card comes up with all of them off, so the first one switched is the only one that
// comes on, and the getter answers what the card holds.
TEST_F(Modules, OnAFreshCardOnlyTheLineSwitchedComesOn) {
  const struct {
    int axes;
    std::function<int(uint16_t card)> action;  // a plain lambda has no stdcall form
    int line;
  } cases[] = {
      {4, [](uint16_t card) { return VARNO_LIO_ServoOn(0, card); }, 16},
      {6, [](uint16_t card) { return VARNO_LIO_ServoOn(5, card); }, 21},
      {4, VARNO_LIO_EnablePrdy, kBus.readyBitOn4Axis},
      {6, VARNO_LIO_EnablePrdy, 22},
      {6, VARNO_LIO_EnablePulseDAC, 23},
  };
  const auto expectGetterToMatchTheCard = [this] {
    const uint32_t held = VCARD_GetLastWrite(slot_, 258) << 16 | VCARD_GetLastWrite(slot_, 256);
    EXPECT_EQ(Get<uint32_t>(kCard, VARNO_LIO_GetLDOOutput), held);
  };
  for (const auto& [axes, action, line] : cases) {
    SCOPED_TRACE(testing::Message() << axes << " axes, line " << line);
    VCARD_RemoveAll();
    Open(axes);
    expectGetterToMatchTheCard();
    EXPECT_EQ(action(kCard), 1);
    EXPECT_EQ(~VCARD_GetLocalOutputs(slot_), 1U << line);
    expectGetterToMatchTheCard();
    VARNO_Close(kCard);
  }
}

// A reset of the local I/O leaves the drives off, so that switching one line afterwards switches only that one, and an
// output group enabled afterwards energises nothing.
TEST_F(Modules, AResetOfTheLocalIoLeavesEveryDriveOff) {
  for (const uint16_t module : {RESET_LIO, RESET_ALL}) {
    SCOPED_TRACE(testing::Message() << "module " << module);
    VCARD_RemoveAll();
    Open(6);
    EXPECT_EQ(VARNO_LIO_ServoOn(0, kCard), 1);
    EXPECT_EQ(VARNO_ResetModule(module, kCard), 1);
    EXPECT_EQ(VARNO_LIO_EnableLDOOutput(4, kCard), 1);
    EXPECT_EQ(~VCARD_GetLocalOutputs(slot_) & 0xFF0000, 0U) << "a group enabled after the reset drives nothing";
    EXPECT_EQ(VARNO_LIO_ServoOn(1, kCard), 1);
    EXPECT_EQ(~VCARD_GetLocalOutputs(slot_) & 0xFF0000, 1U << 17);
    EXPECT_EQ(Get<uint32_t>(kCard, VARNO_LIO_GetLDOOutput) & 0xFF0000, ~(1U << 17) & 0xFF0000);
    VARNO_Close(kCard);
  }
}

// The watchdog resets the whole card when it runs out, and the chip does not say so. Whatever switches the local-I/O
// control afterwards drives no line but those that the getter answers.
TEST_F(Modules, AfterAWatchdogTripTheControlDrivesOnlyWhatTheGetterSays) {
  constexpr uint32_t kTimerCycles = 1024;  // the DDA period at power-up, by which the rack is stepped
  constexpr uint16_t kTimeOut = 2;         // timer periods
  const struct {
    const char* name;
    std::function<int(uint16_t card)> action;
  } cases[] = {
      {"watchdog on", VARNO_LIO_EnableWDogTimer},
      {"watchdog off", VARNO_LIO_DisableWDogTimer},
      {"timer on", VARNO_LIO_EnableTimer},
      {"group 5 on", [](uint16_t card) { return VARNO_LIO_EnableLDOOutput(5, card); }},
  };
  for (const auto& [name, action] : cases) {
    SCOPED_TRACE(name);
    VCARD_RemoveAll();
    Open(6);
    ASSERT_EQ(VARNO_LIO_ServoOn(0, kCard), 1);
    VARNO_LIO_SetTimer(kTimerCycles, kCard);
    VARNO_LIO_SetWDogTimer(kTimeOut, kCard);
    VARNO_LIO_EnableTimer(kCard);
    VARNO_LIO_EnableWDogTimer(kCard);
    VCARD_Step(slot_, kTimeOut + 1);
    ASSERT_EQ(VCARD_GetWatchdogResets(slot_), 1);
    ASSERT_EQ(VCARD_GetLocalOutputs(slot_) & kDrivesOff, kDrivesOff) << "the trip leaves every drive off";

    EXPECT_EQ(action(kCard), 1);
    EXPECT_EQ(VCARD_GetLocalOutputs(slot_) & kDrivesOff, Get<uint32_t>(kCard, VARNO_LIO_GetLDOOutput) & kDrivesOff);
    VARNO_Close(kCard);
  }
}

// A reset of a remote set clears its output words, so that the getter answers what the slave gets once the set runs
// again. The other set keeps its words.
TEST_F(Modules, AResetOfARemoteSetClearsItsOutputWords) {
  constexpr int16_t kWord = 0x1234;
  const struct {
    uint16_t module;
    bool clears[kRemoteSets];
  } cases[] = {{RESET_RIO0, {true, false}}, {RESET_RIO1, {false, true}}, {RESET_ALL, {true, true}}};
  for (const auto& [module, clears] : cases) {
    SCOPED_TRACE(testing::Message() << "module " << module);
    VCARD_RemoveAll();
    Open();
    for (uint16_t set = 0; set < kRemoteSets; ++set) VARNO_RIO_SetOutputValue(set, 1, 2, kWord, kCard);
    EXPECT_EQ(VARNO_ResetModule(module, kCard), 1);
    for (uint16_t set = 0; set < kRemoteSets; ++set) {
      SCOPED_TRACE(testing::Message() << "set " << set);
      VARNO_RIO_EnableSetControl(set, kCard);
      VARNO_RIO_EnableSlaveControl(set, 1, kCard);
      const int16_t kept = clears[set] ? 0 : kWord;
      EXPECT_EQ(Get<int16_t>(kCard, VARNO_RIO_GetOutputValue, set, 1, 2), kept);
      EXPECT_EQ(VCARD_GetRemoteOutput(slot_, set, 1, 2), kept);
    }
    VARNO_Close(kCard);
  }
}

TEST_F(Modules, AnalogueInputsSpanTheRangeOfTheBus) {
  Open();
  const float span = kBus.adcSpan;
  const struct {
    uint16_t type;
    float applied, read;
  } cases[] = {
      {VARNO_ADC_BIPOLAR, -span, -span / 2},     {VARNO_ADC_BIPOLAR, span, span * 2047 / 4096},
      {VARNO_ADC_BIPOLAR, -span / 8, -span / 8}, {VARNO_ADC_UNIPOLAR, 2 * span, span * 4095 / 4096},
      {VARNO_ADC_UNIPOLAR, span / 2, span / 2},
  };
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ADC_GetWorkStatus), 0);
  VARNO_ADC_SetConvMode(1, kCard);
  VARNO_ADC_EnableConvChannel(5, kCard);
  VARNO_ADC_StartConv(kCard);
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ADC_GetWorkStatus), 1);
  for (const auto& [type, applied, read] : cases) {
    VARNO_ADC_SetConvType(5, type, kCard);
    VCARD_SetAnalogInput(slot_, 5, applied);
    EXPECT_EQ(Get<float>(kCard, VARNO_ADC_GetInput, 5), read) << applied;
  }
  VARNO_ADC_SetCompValue(0, -span / 2, kCard);
  EXPECT_EQ(Get<float>(kCard, VARNO_ADC_GetCompValue, 0), -span * 2047 / 4096);
}

// The compare code stays as it is whatever the type is set to, and is read in the scale of the type.
TEST_F(Modules, AConversionTypeKeepsTheCompareCode) {
  Open();
  const float span = kBus.adcSpan;
  const uint16_t types[] = {VARNO_ADC_BIPOLAR, VARNO_ADC_BIPOLAR, VARNO_ADC_UNIPOLAR, VARNO_ADC_UNIPOLAR,
                            VARNO_ADC_BIPOLAR};
  for (const float volts : {span * 0.3F, span * -0.3F}) {
    SCOPED_TRACE(volts);
    VARNO_ADC_SetConvType(2, VARNO_ADC_BIPOLAR, kCard);
    ASSERT_EQ(VARNO_ADC_SetCompValue(2, volts, kCard), 1);
    const int code = VCARD_GetLastWrite(slot_, 228) & 0xFFF;
    const float bipolar = Get<float>(kCard, VARNO_ADC_GetCompValue, 2);
    for (const uint16_t type : types) {
      ASSERT_EQ(VARNO_ADC_SetConvType(2, type, kCard), 1);
      EXPECT_EQ(VCARD_GetLastWrite(slot_, 228) & 0xFFF, code);
      EXPECT_EQ(Get<float>(kCard, VARNO_ADC_GetCompValue, 2),
                type == VARNO_ADC_UNIPOLAR ? code * span / 4096 : bipolar);
    }
  }
}

TEST_F(Modules, RemoteWordsAndStatusAreKeptApartByPort) {
  Open();
  const auto status = [] {
    std::vector<int> values;
    for (auto getter :
         {VARNO_RIO_GetTransStatus, VARNO_RIO_GetMasterStatus, VARNO_RIO_GetSlaveStatus, VARNO_RIO_GetSlaveFail}) {
      values.push_back(Get<int16_t>(kCard, getter, 1));
    }
    return values;
  };
  VARNO_RIO_EnableSetControl(1, kCard);
  EXPECT_THAT(status(), ElementsAre(1, 1, 0, 0));
  for (int port = 0; port < 3; ++port) {
    VARNO_RIO_EnableSlaveControl(1, port, kCard);
    VARNO_RIO_SetOutputValue(1, port, 2, -10 - port, kCard);
    VCARD_SetRemoteInput(slot_, 1, port, 2, 0xFFFF - port);
  }
  for (int port = 0; port < 3; ++port) {
    EXPECT_EQ(Get<int16_t>(kCard, VARNO_RIO_GetInputValue, 1, port, 2), -1 - port);
    EXPECT_EQ(Get<int16_t>(kCard, VARNO_RIO_GetOutputValue, 1, port, 2), -10 - port);
    EXPECT_EQ(VCARD_GetRemoteOutput(slot_, 1, port, 2), 0x10000 - 10 - port);
  }
  VCARD_SetRemoteFailure(slot_, 1, VCARD_REMOTE_SLAVE2);
  EXPECT_THAT(status(), ElementsAre(0, 0, 1, 3));
  VCARD_SetRemoteFailure(slot_, 1, VCARD_REMOTE_MASTER);
  EXPECT_THAT(status(), ElementsAre(0, 1, 0, 0));
}

TEST_F(Modules, AChangeThatFailedDoesNotGoOutWithTheNextOne) {
  Open();
  VARNO_LIO_SetLDOOutput(0xFF0000, kCard);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 2);
  EXPECT_EQ(VARNO_DDA_StartEngine(kCard), 0);
  EXPECT_EQ(VARNO_LIO_ServoOn(0, kCard), 0);

  VARNO_DDA_EnableOutputChannel(0, kCard);
  VARNO_LIO_ServoOn(1, kCard);
  EXPECT_EQ(VCARD_GetLastWrite(slot_, 56), 0x01);
  EXPECT_EQ(VCARD_GetLastWrite(slot_, 258), 0xFD);
}

}  // namespace
