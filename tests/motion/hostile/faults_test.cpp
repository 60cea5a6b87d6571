// Cards, a kernel driver, a tick and memory that fail. Either the work is done exactly or there is an error code, and
// the library still knows where the motors are.
#include <chrono>
#include <random>
#include <thread>
#include <utility>

#include "tests/motion/hostile/rig.h"

namespace {

using testing::AnyOf;

// A getter that reads a card, or what the tick last sampled of it, into a number; 77 when it writes nothing.
struct CardReading {
  const char* name;
  std::function<int(double*)> read;
};

template <class T>
CardReading Reading(const char* name, int (*getter)(T*)) {
  return {name, [getter](double* out) {
            T value = 77;
            const int result = getter(&value);
            *out = static_cast<double>(value);
            return result;
          }};
}

// Every reading of card 1 and of what group 0 drives there.
const CardReading kCardReadings[] = {
    Reading<int32_t>("pulse position", [](int32_t* x) { return KOR_GetPulsePos(x, 0, 0, 0, 0, 0, 0); }),
    Reading<double>("position", [](double* x) { return KOR_GetCurPos(x, 0, 0, 0, 0, 0, 0); }),
    Reading<int32_t>("encoder", [](int32_t* count) { return KOR_GetENCValue(count, 0, 1); }),
    Reading<int32_t>("latch", [](int32_t* count) { return KOR_GetENCLatchValue(count, 2, 1); }),
    Reading<uint16_t>("index", [](uint16_t* active) { return KOR_GetENCIndexStatus(active, 2, 1); }),
    Reading<int32_t>("error counter", [](int32_t* count) { return KOR_GetErrorCount(count, 0, 0, 0, 0, 0, 1); }),
    Reading<uint32_t>("local inputs", [](uint32_t* inputs) { return KOR_GetLDIInputStatus(inputs, 1); }),
    Reading<uint16_t>("emergency stop", [](uint16_t* pressed) { return KOR_GetEmgcStopStatus(pressed, 1); }),
    Reading<uint16_t>("home sensor", [](uint16_t* active) { return KOR_GetHomeSensorStatus(active, 0, 1); }),
    Reading<uint16_t>("limit switch",
                      [](uint16_t* active) { return KOR_GetLimitSwitchStatus(active, KOR_SIDE_POSITIVE, 0, 1); }),
    Reading<float>("analogue input", [](float* volts) { return KOR_GetADCInput(volts, 0, 1); }),
    Reading<uint16_t>("converter type", [](uint16_t* type) { return KOR_GetADCConvType(type, 0, 1); }),
    Reading<uint16_t>("converter at work", [](uint16_t* working) { return KOR_GetADCWorkStatus(working, 1); }),
    Reading<float>("comparison voltage", [](float* volts) { return KOR_GetADCCompValue(volts, 0, 1); }),
    Reading<uint16_t>("remote input", [](uint16_t* word) { return KOR_GetRIOInputValue(word, 0, 0, 1); }),
    Reading<uint16_t>("remote output", [](uint16_t* word) { return KOR_GetRIOOutputValue(word, 0, 0, 1); }),
    Reading<uint16_t>("remote transfer", [](uint16_t* working) { return KOR_GetRIOTransStatus(working, 0, 1); }),
    Reading<uint16_t>("remote master", [](uint16_t* working) { return KOR_GetRIOMasterStatus(working, 0, 1); }),
    Reading<uint16_t>("remote slave", [](uint16_t* working) { return KOR_GetRIOSlaveStatus(working, 0, 1); }),
    Reading<uint16_t>("stock", [](uint16_t* count) { return KOR_GetCurPulseStockCount(count, 0, 1); }),
    Reading<double>("encoder speed", [](double* speed) { return KOR_GetEncoderSpeed(speed, 0, 0); }),
};

class HostileFaults : public Rig {
 protected:
  // A call that waits for a tick which never comes gives up soonest at this period.
  static constexpr double kImpatientPeriod = 14;
  // And at this one, the waits of homing take the fewest ticks.
  static constexpr double kLongPeriod = 50;

  // Where there are many transfers only every so many fails. ISA cards take twice as many.
  static inline const int kStride = kIsaBus ? 7 : 3;

  // Group 0 is one axis with two motors, on channels 0 and 1 of the last card.
  static void StartGantry(const std::vector<int>& axes, double period) {
    ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, axes.size() - 1), 0);
    KOR_SetMirrorAxis(1, -1, -1, -1, -1, -1, 0);
    Start(axes, period);
    SetRamps(period);
  }

  // To the sensor, on to the index, and back to 0.2 units beyond it: the origin lies at 10200 pulses from `from`.
  static void PrepareHoming(int32_t from, int card = 0) {
    const _HOME_CONFIG_EX home = {13, 0, 1, 0, 0, 0, 50, 50, 40, 40, 0.2, 0, 0, 200, 2, 4};
    for (int channel = 0; channel < 6; ++channel) KOR_SetHomeConfigEx(&home, channel, card);
    VCARD_SetHomeSensor(card, 0, from + 3000, from + 9000);
    for (const int channel : {0, 1}) VCARD_SetIndexPulses(card, channel, from + 10'000, 20'000);
  }

  static int Home(int card = 0) { return KOR_Home(0, 255, 255, 255, 255, 255, card); }

  static int CountTransfers(const std::function<void()>& action) {
    VCARD_StartLog(0);
    action();
    VCARD_StopLog(0);
    int count = 0;
    for (VCARD_Access access; VCARD_ReadLog(0, &access, 1) == 1;) count += access.thread != 0;
    return count;
  }

  // Runs `script` over and over, with its first, second, ... transfer failing, and `check` after each run.
  static void FailEachTransfer(const std::function<void()>& script, const std::function<void()>& check,
                               int stride = 1) {
    const int transfers = CountTransfers(script);
    EXPECT_EQ(KOR_GetErrorCode(0), 0);
    check();
    for (int passing = 0; passing < transfers && !HasFailure(); passing += stride) {
      SCOPED_TRACE(testing::Message() << "transfer " << passing << " of " << transfers);
      VCARD_FailRequests(VCARD_REQUEST_TRANSFER, passing, 1);
      script();
      VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
      check();
    }
  }

  static bool IsStopped() { return KOR_GetMotionStatus(0) == KOR_STATUS_STOPPED; }

  // Waits longer than the library does for a tick that is late, and calls an export, which then looks at the cards.
  // It takes two such looks to find the tick stalled.
  static void LetTheWatchLook() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    KOR_GetErrorCode(0);
  }

  // Waits by the computer's clock, with the card's clock standing.
  static bool WaitFor(const std::function<bool()>& condition) {
    for (int ms = 0; ms < 10'000; ++ms, std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
      if (condition()) return true;
    }
    ADD_FAILURE() << "still waiting after 10 s";
    return false;
  }

  // Steps the card, a period at a time, and tells whether a motor that had come to a stand moved again.
  static bool RestartsWithin(int periods, int card = 0) {
    bool stood = false;
    for (Pulses before = Motors(card); periods > 0; --periods, before = Motors(card)) {
      Step();
      const bool moved = Motors(card) != before;
      if (stood && moved) return true;
      stood |= !moved;
    }
    return false;
  }

  // Every reading of kCardReadings, taken at the start of a tick, where one that waits for the tick is served at once.
  static std::vector<std::pair<int, double>> TakeCardReadings() {
    std::vector<std::pair<int, double>> taken;
    EXPECT_TRUE(InRoutine([&] {
      for (const CardReading& reading : kCardReadings) {
        double value = 0;
        const int result = reading.read(&value);
        taken.emplace_back(result, value);
      }
    }));
    return taken;
  }

  // Once its error is cleared the gantry is square, and an absolute move ends where the library said it would.
  static void ExpectRecovery(int card = 0) {
    Step(4);
    ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_ClearError(0), KOR_OK); })) << "the tick has stopped";
    const int32_t target = PulsePos()[0] + 250, expected = Motors(card)[0] + 250;
    EXPECT_GE(KOR_LineX(target / kPulsesPerUnit, 0), 0);
    StepUntil(IsStopped, 100);
    EXPECT_EQ(Motors(card), (Pulses{expected, expected, 0, 0, 0, 0}));
  }
};

TEST_F(HostileFaults, AnInitFailsCleanlyOrWorksWhicheverRequestFails) {
  const std::vector<_CARD_ENTRY> cards = AddCards({6});
  VCARD_Pause();
  const auto open = [&] { return WhileTicking([&] { return KOR_InitSystem(1, cards.data(), 1); }); };
  const int transfers = CountTransfers(open);
  KOR_CloseSystem();
  for (int kind = 0; kind < VCARD_REQUEST_INTERRUPT_DISABLE; ++kind) {
    const bool many = kind == VCARD_REQUEST_TRANSFER;
    for (int passing = 0; passing < (many ? transfers : 8) && !HasFailure(); passing += many ? kStride : 1) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " after " << passing);
      const Pulses before = Motors();
      VCARD_FailRequests(kind, passing, 1);
      const int result = open();
      VCARD_FailRequests(kind, 0, 0);
      EXPECT_THAT(result, AnyOf(KOR_OK, KOR_ERR_FAILED));
      EXPECT_EQ(Motors(), before);
      if (result == KOR_OK) {
        WhileTicking([] { return KOR_ResetMotion(); });
        SetRamps(1);
        KOR_SetFeedSpeed(50, 0);
        ExpectExactMove();
      }
      EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
      EXPECT_EQ(KOR_GetCmdQueueSize(0), 0);
      ExpectNothingHeld();
    }
  }
}

TEST_F(HostileFaults, AnInitFailsWhenACardIsGoneOrTheFirstIsSilent) {
  const std::vector<_CARD_ENTRY> cards = AddCards({6, 6});
  for (const auto& [slot, fault] : {std::pair{0, VCARD_FAULT_SILENT}, {0, VCARD_FAULT_GONE}, {1, VCARD_FAULT_GONE}}) {
    VCARD_SetFaults(slot, fault);
    EXPECT_EQ(KOR_InitSystemEx(kImpatientPeriod, cards.data(), 2), KOR_ERR_FAILED) << slot << ", " << fault;
    KOR_CloseSystem();
    ExpectNothingHeld();
    VCARD_SetFaults(slot, 0);
  }
}

TEST_F(HostileFaults, ACloseEndsTheMotionWhicheverRequestFails) {
  const std::vector<_CARD_ENTRY> cards = AddCards({6});
  VCARD_Pause();
  for (const int kind : {VCARD_REQUEST_OPEN, VCARD_REQUEST_TRANSFER, VCARD_REQUEST_INTERRUPT_DISABLE}) {
    for (int passing = 0; passing < (kind == VCARD_REQUEST_TRANSFER ? 12 : 1); ++passing) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " after " << passing);
      ASSERT_EQ(WhileTicking([&] { return KOR_InitSystem(1, cards.data(), 1); }), KOR_OK);
      SetRamps(1);
      KOR_SetFeedSpeed(50, 0);
      KOR_LineX(100, 0);
      Step(10);
      VCARD_FailRequests(kind, passing, 1);
      EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
      VCARD_FailRequests(kind, 0, 0);
      const Pulses closed = Motors();
      Step(3);
      EXPECT_EQ(Motors(), closed);
      ExpectNothingHeld();
    }
  }
}

TEST_F(HostileFaults, AMoveIsExactOrInErrorWhicheverTransferFails) {
  StartGantry({6}, kLongPeriod);
  int32_t from = 0;
  FailEachTransfer(
      [&] {
        from = Motors()[0];
        KOR_LineX(RefPos()[0] + 10, 0);
        StepUntil(IsStopped, 100);
      },
      [&] {
        const int32_t moved = Motors()[0] - from;
        EXPECT_TRUE(KOR_GetErrorCode(0) == 0 ? moved == 10'000 : moved >= 0 && moved <= 10'000) << moved;
        ExpectRecovery();
        InRoutine(KOR_ResetMotion);
      });
}

TEST_F(HostileFaults, AnAbortStopsTheMotorsWhicheverTransferFails) {
  StartGantry({6}, kLongPeriod);
  KOR_SetFeedSpeed(1, 0);  // 50 pulses a tick
  for (int passing = 0; passing < 60 && !HasFailure(); ++passing) {
    SCOPED_TRACE(passing);
    KOR_LineX(1000, 0);
    Step(10);
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, passing, 1);
    const int32_t aborted = Motors()[0];
    KOR_AbortMotion(0, 0);
    Step(10);
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
    EXPECT_EQ(Motors()[0], aborted);
    ExpectRecovery();
  }
}

TEST_F(HostileFaults, AnOriginIsSetOrRefusedWhicheverTransferFails) {
  StartGantry({6}, kLongPeriod);
  int result = 0;
  FailEachTransfer([&] { result = KOR_DefineOrigin(0, 0); },
                   [&] {
                     EXPECT_TRUE(result == KOR_OK ? PulsePos()[0] == 0 : result == KOR_ERR_FAILED) << result;
                     ExpectRecovery();
                   });
}

TEST_F(HostileFaults, HomingFindsTheOriginOrEndsInErrorWhicheverTransferFails) {
  StartGantry({6}, kLongPeriod);
  int32_t from = 0, lowest = 0, highest = 0;
  FailEachTransfer(
      [&] {
        PrepareHoming(lowest = highest = from = Motors()[0]);
        EXPECT_EQ(Home(), KOR_OK);
        StepUntil(
            [&] {
              lowest = std::min(lowest, Motors()[0]);
              highest = std::max(highest, Motors()[0]);
              return KOR_GetGoHomeStatus() == 1;
            },
            200);
      },
      [&] {
        if (KOR_GetErrorCode(0) == 0) {
          EXPECT_EQ(Motors()[0] - from, 10'200);
          EXPECT_EQ(PulsePos()[0], 0);
        }
        EXPECT_EQ(lowest, from);
        EXPECT_LE(highest - from, 24'000);
        ExpectRecovery();
      },
      kStride);
}

// The second card, so that the tick goes on.
TEST_F(HostileFaults, ACardThatVanishesPutsItsGroupsInErrorUntilItIsBack) {
  StartGantry({6, 6}, kLongPeriod);
  for (const bool homing : {false, true}) {
    SCOPED_TRACE(homing);
    PrepareHoming(Motors(1)[0] + 1'000'000, 1);
    EXPECT_GE(homing ? Home(1) : KOR_LineX(1000, 0), 0);
    Step(5);
    VCARD_SetFaults(1, VCARD_FAULT_GONE);
    Step(2);
    EXPECT_NE(KOR_GetErrorCode(0), 0);
    EXPECT_EQ(KOR_LineX(1, 0), KOR_ERR_FAILED);
    // The card's motors run out what their FIFOs held, and the group reads stopped once they must have.
    StepUntil(IsStopped, 70);
    const Pulses stopped = Motors(1);
    Step(2);
    EXPECT_EQ(Motors(1), stopped) << "stopped while the motors still ran";
    VCARD_SetFaults(1, 0);
    Step();
    const Pulses back = Motors(1);
    Step(5);
    EXPECT_EQ(Motors(1), back) << "what was left in the FIFO has been erased";
    ExpectRecovery(1);
  }
}

// What the library cannot read, it cannot report: a card that is gone reads all ones, which no reading may pass on.
TEST_F(HostileFaults, EveryReadingOfACardThatDoesNotAnswerFailsAndIsTrueOnceItIsBack) {
  StartGantry({6, 6}, 5);
  KOR_LineX(1, 0);
  StepUntil(IsStopped, 200);
  VCARD_SetAnalogInput(1, 0, 1.25);
  VCARD_SetLocalInputs(1, 0x0A50000);
  VCARD_SetIndexPulses(1, 2, 500, 1'000'000);
  ASSERT_TRUE(InRoutine([] {
    KOR_SetADCConvMode(KOR_ADC_CONTINUOUS, 1);
    KOR_EnableADCConvChannel(0, 1);
    KOR_StartADCConv(1);
    KOR_EnableRIOSetControl(0, 1);
    KOR_EnableRIOSlaveControl(0, 1);
    KOR_SetENCLatchSource(1 << 2, 2, 1);
  }));
  VCARD_SetRemoteInput(1, 0, 0, 0, 0x1234);
  VCARD_MoveEncoder(1, 2, 500);
  Step(3);
  const std::vector<std::pair<int, double>> truth = TakeCardReadings();
  EXPECT_EQ(truth[0].second, 1000);
  EXPECT_EQ(truth[3].second, 500);
  EXPECT_EQ(truth[6].second, 0x0A50000);
  EXPECT_EQ(truth[10].second, 1.25F);
  EXPECT_EQ(truth[14].second, 0x1234);

  VCARD_SetFaults(1, VCARD_FAULT_GONE);
  for (int periods = 1; periods <= 3; ++periods) {
    Step();
    const std::vector<std::pair<int, double>> gone = TakeCardReadings();
    for (size_t reading = 0; reading < gone.size(); ++reading) {
      SCOPED_TRACE(testing::Message() << kCardReadings[reading].name << " after " << periods << " periods");
      EXPECT_EQ(truth[reading].first, KOR_OK);
      EXPECT_EQ(gone[reading], std::pair(+KOR_ERR_FAILED, 77.0)) << "a failed reading leaves its variable alone";
    }
  }
  VCARD_SetFaults(1, 0);
  Step(3);
  EXPECT_EQ(TakeCardReadings(), truth);
}

// A burst of failed transfers in the middle of a line, with the computer's clock running as far as the card's: the tick
// may miss the periods of the burst, and then a position is not what it sampled last. A reading is as of the last tick,
// which may be a period behind the motor: at the feed of 50, 82 pulses at this period.
TEST_F(HostileFaults, APositionIsWhereTheMotorStandsOrAnErrorThroughBurstsOfFailedTransfers) {
  constexpr int kPeriodMs = 2;
  const auto periodStep = static_cast<int32_t>(std::ceil(50 * kPulsesPerUnit * 1.6384e-3));
  StartGantry({6}, kPeriodMs);
  std::mt19937 dice(2138);
  for (int trial = 0; trial < 40 && !HasFailure(); ++trial) {
    KOR_LineX(RefPos()[0] + 40, 0);
    Step(5 + static_cast<int>(dice() % 40));
    const int skip = static_cast<int>(dice() % 30), count = 1 + static_cast<int>(dice() % 10);
    SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << count << " failing after " << skip);
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, skip, count);
    for (int period = 0; period < 20; ++period) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
      int32_t x = 0;
      if (KOR_GetPulsePos(&x, nullptr, nullptr, nullptr, nullptr, nullptr, 0) == KOR_OK) {
        EXPECT_THAT(Motors()[0] - x, testing::AllOf(testing::Ge(0), testing::Le(periodStep))) << "at period " << period;
      }
    }
    VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
    StepUntil(IsStopped, 2000);
    EXPECT_EQ(PulsePos()[0], Motors()[0]);
    if (KOR_GetErrorCode(0) != 0) {
      ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_ClearError(0), KOR_OK); }));
    }
  }
}

TEST_F(HostileFaults, AnAxisDoesNotFollowAHandwheelWhoseCardVanishes) {
  Start({6, 6}, kLongPeriod);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 1), 1);
  KOR_SetMpgChannel(0, 0, 1);
  KOR_SetMpgAccTime(1, 0);
  KOR_SetFeedSpeed(1, 0);
  KOR_EnableMpg(0);
  KOR_MpgX(0);
  Step(3);
  VCARD_MoveEncoder(1, 0, 5000);
  Step(10);
  const Pulses turned = Motors();
  EXPECT_GT(turned[0], 0);
  VCARD_SetFaults(1, VCARD_FAULT_GONE);
  Step(10);
  EXPECT_EQ(Motors(), turned);
}

TEST_F(HostileFaults, APathDoesNotFollowALeapThatItsSpindleWasRefused) {
  struct Leap {
    static double MOVER_CALL Init(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void*) {
      return 100;
    }
    static int MOVER_CALL Step(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*,
                               double parameter, double, double* offsets, void*) {
      offsets[0] = parameter < 5 ? parameter : 1e6;
      return 1;
    }
  };
  for (const int channel : {0, 1}) KOR_CreateGroup(channel, -1, -1, -1, -1, -1, 0);
  Start();
  for (const uint16_t group : {0, 1}) SetRamps(0, group);
  KOR_SetSpindleChannel(0, 0);
  KOR_EnableThreading(1);
  KOR_EnableFeedbySpindle(KOR_SPINDLE_FEED_COMMANDED, 1);
  KOR_CustomMotion(Leap::Init, Leap::Step, nullptr, nullptr, 0, KOR_AXIS_X);
  KOR_LineX(20, 1);
  StepUntil([] { return KOR_GetErrorCode(0) == KOR_FAULT_PULSE_SPEED; }, 100);
  EXPECT_GT(RefPos(1)[0], 0);
  Step(2);
  EXPECT_LT(RefPos(1)[0], 0.2) << "a fiftieth of the spindle's 5 units";
}

TEST_F(HostileFaults, WithoutTheTickCallsTimeOutAndTheSystemCloses) {
  for (const auto& [fault, homing] : {std::pair{VCARD_FAULT_SILENT, false}, {VCARD_FAULT_GONE, true}}) {
    VCARD_RemoveAll();
    StartGantry({6}, 2 * kImpatientPeriod);
    ASSERT_EQ(KOR_CreateGroup(2, -1, -1, -1, -1, -1, 0), 1);
    KOR_SetTrackErrorLimit(0, 0, 1);
    KOR_EnableTrackError(1, KOR_AXIS_X);
    VCARD_MoveEncoder(0, 2, 1);
    PrepareHoming(1'000'000);
    EXPECT_GE(homing ? Home() : KOR_LineX(1000, 0), 0);
    Step(5);
    VCARD_SetFaults(0, fault);
    Step(70);
    const Pulses drained = Motors();
    EXPECT_EQ(homing ? KOR_AbortGoHome() : KOR_ClearError(1), KOR_ERR_TIMEOUT);
    EXPECT_EQ(homing ? KOR_SetMaxPulseAcc(1, 1, 1, 1, 1, 1, 0) : KOR_ResetMotion(), KOR_ERR_TIMEOUT);
    EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
    ExpectNothingHeld();
    VCARD_SetFaults(0, 0);
    Step(5);
    EXPECT_EQ(Motors(), drained);
  }
}

// However late the ticks are, as long as the FIFO holds out the motor gets the same commands, and never waits.
TEST_F(HostileFaults, LateTicksLoseNoPulse) {
  StartGantry({6}, 5);
  KOR_LineX(100, 0);
  // The FIFO gains a command in each tick: 20 after the first 20, 57 after 60, 47 before the silence of 40.
  for (const int missed : {1, 2, 30, 40, 1}) {
    Step(20);
    VCARD_SetFaults(0, VCARD_FAULT_SILENT);
    Step(missed);
    VCARD_SetFaults(0, 0);
  }
  int32_t before = Motors()[0];
  StepUntil([&] {
    const int32_t pulses = Motors()[0] - std::exchange(before, Motors()[0]);
    EXPECT_TRUE(pulses >= 0 && pulses <= 50 * kPeriod + 1) << pulses;
    return IsStopped();
  });
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_EQ(Motors(), (Pulses{100'000, 100'000, 0, 0, 0, 0}));
  EXPECT_EQ(VCARD_GetRefusedCommands(0, 0), 0);
}

// A line of 40 units at the feed of 50 on card 0, which drives the tick: the FIFO holds 60 periods.
TEST_F(HostileFaults, ATickWhoseInterruptCouldNotBeRearmedComesBackOnceTheCardAnswers) {
  StartGantry({6}, 5);
  KOR_LineX(40, 0);
  Step(30);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 5);  // the first of the next interrupt's
  Step();
  Step(3);
  LetTheWatchLook();
  EXPECT_EQ(KOR_GetErrorCode(0), 0) << "the FIFO has ridden out a few periods";
  EXPECT_TRUE(StepUntil(IsStopped, 500)) << "the tick has not come back";
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_EQ(Motors(), (Pulses{40'000, 40'000, 0, 0, 0, 0}));

  // From the middle of a tick, which then fails, into the next interrupt: the wait to clear the error brings it back.
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 5, VCARD_FOREVER);
  Step(2);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
  EXPECT_EQ(WhileTicking([] { return KOR_ClearError(0); }), KOR_OK);
  ExpectRecovery();
}

// The same on a 1 ms tick, whose FIFO holds 49 ms, and with the computer's clock running as far as the card's: a caller
// that only asks for the status keeps the motion going, and the motor never halts on the way.
TEST_F(HostileFaults, ATickWhoseInterruptCouldNotBeRearmedComesBackBeforeItsFifoRunsOut) {
  StartGantry({6}, 1);
  KOR_LineX(10, 0);
  Step(30);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 5);
  int32_t before = Motors()[0], halts = 0;
  for (int period = 0; period < 1000 && Motors()[0] < 10'000; ++period) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    KOR_GetMotionStatus(0);
    halts += Motors()[0] == before;
    before = Motors()[0];
  }
  EXPECT_EQ(halts, 0);
  EXPECT_TRUE(StepUntil(IsStopped, 100));
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_EQ(Motors(), (Pulses{10'000, 10'000, 0, 0, 0, 0}));
}

TEST_F(HostileFaults, ACardThatStopsInterruptingStopsItsGroupsOnceItsFifosShowIt) {
  StartGantry({6}, 5);
  KOR_LineX(40, 0);
  Step(60);
  LetTheWatchLook();
  EXPECT_EQ(KOR_GetErrorCode(0), 0) << "a card whose clock stands is no card that is silent";
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_MOVING);

  VCARD_SetFaults(0, VCARD_FAULT_SILENT);
  Step(30);
  LetTheWatchLook();
  EXPECT_TRUE(WaitFor([] { return KOR_GetErrorCode(0) == KOR_FAULT_PULSE_SPEED; }));
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_STOPPED);
  EXPECT_FALSE(RestartsWithin(40));
  const Pulses stopped = Motors();
  EXPECT_LT(stopped[0], 40'000);
  VCARD_SetFaults(0, 0);
  Step(3);
  EXPECT_EQ(Motors(), stopped);
  ExpectRecovery();

  // With nothing in the FIFOs, the interrupt that waits undelivered shows it.
  VCARD_SetFaults(0, VCARD_FAULT_SILENT);
  Step(3);
  LetTheWatchLook();
  EXPECT_TRUE(WaitFor([] { return KOR_GetErrorCode(0) == KOR_FAULT_PULSE_SPEED; }));
  EXPECT_EQ(KOR_LineX(0, 0), KOR_ERR_FAILED) << "a command that would wait for ever";
}

// Card 0 away for 100 periods, more than its FIFO holds: when the tick is back it finds the FIFO empty under a plan.
TEST_F(HostileFaults, AMotorThatRanDryIsNotStartedAgainAtFullSpeed) {
  StartGantry({6}, 5);
  struct Cause {
    const char* what;
    void (*set)(bool on);
    bool leavesBridgeMasked;  // on PCI, until the library looks at the card
  };
  const Cause causes[] = {
      {"gone", [](bool on) { VCARD_SetFaults(0, on ? VCARD_FAULT_GONE : 0); }, false},
      {"no transfer", [](bool on) { VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, on ? VCARD_FOREVER : 0); }, true},
  };
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.what);
    const int32_t from = Motors()[0];
    KOR_LineX(RefPos()[0] + 40, 0);
    Step(60);
    cause.set(true);
    Step(100);
    cause.set(false);
    if (cause.leavesBridgeMasked) LetTheWatchLook();
    EXPECT_FALSE(RestartsWithin(100));
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
    EXPECT_LT(Motors()[0] - from, 40'000);
    ExpectRecovery();
  }
}

TEST_F(HostileFaults, ACardThatStopsAnsweringReadsMovingUntilItsFifoHasRunOut) {
  StartGantry({6}, kLongPeriod);
  KOR_SetFeedSpeed(5, 0);  // 250 pulses a period
  KOR_LineX(40, 0);
  Step(70);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 5, VCARD_FOREVER);
  Step();
  EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_MOVING) << "the FIFO still holds 60 periods";
  int32_t detail = 0;
  EXPECT_EQ(KOR_GetMotionStatusEx(&detail, 0), KOR_STATUS_MOVING);
  int32_t pulses[6]{};
  double units[6]{};
  EXPECT_EQ(KOR_GetPulsePos(&pulses[0], &pulses[1], &pulses[2], &pulses[3], &pulses[4], &pulses[5], 0), KOR_ERR_FAILED);
  EXPECT_EQ(KOR_GetCurPos(&units[0], &units[1], &units[2], &units[3], &units[4], &units[5], 0), KOR_ERR_FAILED);
  LetTheWatchLook();
  LetTheWatchLook();
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_MOVING) << "without a tick, 60 periods are 3 s by the clock";
  Step(65);
  const Pulses ranOut = Motors();
  EXPECT_TRUE(WaitFor(IsStopped));
  EXPECT_EQ(KOR_GetMotionStatusEx(&detail, 0), KOR_STATUS_STOPPED);
  Step(10);
  EXPECT_EQ(Motors(), ranOut);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 0);
  LetTheWatchLook();
  ExpectRecovery();
}

TEST_F(HostileFaults, AHomingRunWhoseCardWasAwayOrSilentEndsInErrorWithoutMovingOn) {
  StartGantry({6}, 5);
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    PrepareHoming(Motors()[0]);
    ASSERT_EQ(Home(), KOR_OK);
    Step(20);
    if (silent) {
      VCARD_SetFaults(0, VCARD_FAULT_SILENT);
      Step(30);
      LetTheWatchLook();
      EXPECT_TRUE(WaitFor([] { return KOR_GetGoHomeStatus() == 1; })) << "over, though the tick is not back";
    } else {
      VCARD_SetFaults(0, VCARD_FAULT_GONE);
      Step(100);
    }
    VCARD_SetFaults(0, 0);
    EXPECT_FALSE(RestartsWithin(100));
    EXPECT_EQ(KOR_GetGoHomeStatus(), 1);
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
    ExpectRecovery();
  }
}

// The watchdog resets every module of the card, the pulse generator and its interrupt too.
// A trip switches every drive off and the chip says nothing of it: the library, once it finds the fault, switches them
// off too, so that no later switch of the watchdog, the timer or an output group energises them again.
constexpr uint32_t kDriveLines = 0xFF0000;  // servos, position ready and pulse/DAC, active low

TEST_F(HostileFaults, AWatchdogThatTripsLeavesTheGroupsInErrorAndTheMotorsStanding) {
  StartGantry({6}, 5);
  ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_SetServoOn(0, 0), KOR_OK); }));
  KOR_LineX(40, 0);
  Step(60);
  ASSERT_TRUE(InRoutine([] {
    EXPECT_EQ(KOR_SetTimer(40'000, 0), KOR_OK);  // 1 ms
    EXPECT_EQ(KOR_SetWatchDogTimer(20, 0), KOR_OK);
    EXPECT_EQ(KOR_EnableTimer(0), KOR_OK);
    EXPECT_EQ(KOR_EnableWatchDogTimer(0), KOR_OK);
  }));
  Step(10);
  ASSERT_EQ(VCARD_GetWatchdogResets(0), 1);
  LetTheWatchLook();
  EXPECT_TRUE(WaitFor([] { return KOR_GetErrorCode(0) == KOR_FAULT_PULSE_SPEED; }));
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_STOPPED);
  const Pulses stopped = Motors();
  Step(100);
  EXPECT_EQ(Motors(), stopped);
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_STATUS_STOPPED);
  EXPECT_EQ(KOR_LineX(0, 0), KOR_ERR_FAILED);
  EXPECT_EQ(VCARD_GetLocalOutputs(0) & kDriveLines, kDriveLines);
  KOR_DisableWatchDogTimer(0);  // on ISA it waits for the tick in vain
  EXPECT_EQ(VCARD_GetLocalOutputs(0) & kDriveLines, kDriveLines) << "a switch after the trip energises nothing";
  EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
  ExpectNothingHeld();
}

// On the second card the tick goes on. The trip is found once it is certain, before a command is sent to a pulse
// generator that has stopped.
TEST_F(HostileFaults, AWatchdogThatTripsOnAnIdleCardPutsItsGroupsInErrorBeforeTheNextCommand) {
  Start({6, 6}, 5);
  ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 1), 1);
  SetRamps(5, 1);
  KOR_SetFeedSpeed(50, 1);
  ASSERT_TRUE(InRoutine([] {
    EXPECT_EQ(KOR_SetTimer(40'000, 1), KOR_OK);
    EXPECT_EQ(KOR_SetWatchDogTimer(20, 1), KOR_OK);
    EXPECT_EQ(KOR_EnableTimer(1), KOR_OK);
    EXPECT_EQ(KOR_EnableWatchDogTimer(1), KOR_OK);
  }));
  ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_SetServoOn(0, 1), KOR_OK); }));
  Step(10);
  ASSERT_EQ(VCARD_GetWatchdogResets(1), 1);
  EXPECT_EQ(KOR_GetErrorCode(1), KOR_FAULT_PULSE_SPEED);
  EXPECT_EQ(KOR_LineX(1, 1), KOR_ERR_FAILED);
  EXPECT_TRUE(StepUntil([] { return KOR_GetMotionStatus(1) == KOR_STATUS_STOPPED; }, 20));
  EXPECT_EQ(Motors(1), Pulses{});
  EXPECT_EQ(KOR_GetErrorCode(0), 0) << "the first card's groups go on";
  ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_DisableWatchDogTimer(1), KOR_OK); }));
  EXPECT_EQ(VCARD_GetLocalOutputs(1) & kDriveLines, kDriveLines) << "a switch after the trip energises nothing";
  ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_SetServoOn(0, 1), KOR_OK); }));
  EXPECT_EQ(VCARD_GetLocalOutputs(1) & kDriveLines, 0xFE0000U) << "the servos may be switched on again";
}

// A card that vanished may have lost its power, which switches every drive off: as soon as it answers again the
// library switches them off too, so that no drive is on that the card's copies and the library do not know of.
TEST_F(HostileFaults, ACardThatVanishedHasEveryDriveOffOnceItIsBack) {
  for (const int card : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "card " << card);
    VCARD_RemoveAll();
    StartGantry(std::vector<int>(card + 1, 6), 5);
    ASSERT_TRUE(InRoutine([=] { EXPECT_EQ(KOR_SetServoOn(0, card), KOR_OK); }));
    ASSERT_EQ(VCARD_GetLocalOutputs(card) & kDriveLines, 0x7E0000U) << "servo 0 and position ready on";
    KOR_LineX(1000, 0);
    Step(5);
    VCARD_SetFaults(card, VCARD_FAULT_GONE);
    Step(2000);
    VCARD_SetFaults(card, 0);
    Step(3);
    EXPECT_EQ(VCARD_GetLocalOutputs(card) & kDriveLines, kDriveLines) << "as soon as it answers";
    EXPECT_EQ(KOR_GetErrorCode(0), KOR_FAULT_PULSE_SPEED);
    ASSERT_TRUE(InRoutine([] { EXPECT_EQ(KOR_ClearError(0), KOR_OK); }));
    EXPECT_EQ(VCARD_GetLocalOutputs(card) & kDriveLines, kDriveLines);
    ASSERT_TRUE(InRoutine([=] { EXPECT_EQ(KOR_SetServoOn(0, card), KOR_OK); }));
    EXPECT_EQ(VCARD_GetLocalOutputs(card) & kDriveLines, 0xFE0000U) << "the servos may be switched on again";
    EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
  }
}

// A watchdog left to run out while every group stands, on the card that drives the tick and on another. The chip says
// nothing of the trip, but the library has carried out every input of it: once the trip is certain, no switch drives a
// line that the trip switched off, no reading of the card passes for true, and no command waits for ever.
TEST_F(HostileFaults, AWatchdogThatRunsOutAtRestLeavesNoDriveOnNoReadingTrueAndNoCommandWaiting) {
  constexpr uint32_t kServoLines = 0x3F0000;
  for (const uint16_t card : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "card " << card);
    VCARD_RemoveAll();
    Start({6, 6}, 5);
    ASSERT_EQ(KOR_CreateGroup(0, -1, -1, -1, -1, -1, 1), 1);
    SetRamps(5, 1);
    KOR_SetFeedSpeed(50, 1);
    KOR_LineX(1, 0);
    KOR_LineX(2, 1);
    StepUntil([] { return IsStopped() && KOR_GetMotionStatus(1) == KOR_STATUS_STOPPED; }, 200);
    ASSERT_TRUE(InRoutine([card] {
      EXPECT_EQ(KOR_SetServoOn(0, card), KOR_OK);
      EXPECT_EQ(KOR_SetServoOn(2, card), KOR_OK);
      EXPECT_EQ(KOR_EnablePosReady(card), KOR_OK);
      EXPECT_EQ(KOR_SetTimer(40'000, card), KOR_OK);  // 1 ms
      EXPECT_EQ(KOR_SetWatchDogTimer(20, card), KOR_OK);
      EXPECT_EQ(KOR_EnableTimer(card), KOR_OK);
      EXPECT_EQ(KOR_EnableWatchDogTimer(card), KOR_OK);
    }));
    ASSERT_EQ(VCARD_GetLocalOutputs(card) & kServoLines, 0x3A0000U) << "servos 0 and 2 on";
    Step(10);
    ASSERT_EQ(VCARD_GetWatchdogResets(card), 1);
    LetTheWatchLook();
    EXPECT_EQ(KOR_GetErrorCode(card), KOR_FAULT_PULSE_SPEED);
    if (card != 0) {
      EXPECT_EQ(KOR_GetErrorCode(0), 0) << "the first card's groups go on";
    }

    const std::pair<const char*, std::function<int()>> switches[] = {
        {"watchdog off", [=] { return KOR_DisableWatchDogTimer(card); }},
        {"watchdog on", [=] { return KOR_EnableWatchDogTimer(card); }},
        {"timer on", [=] { return KOR_EnableTimer(card); }},
        {"timer off", [=] { return KOR_DisableTimer(card); }},
        {"another servo off", [=] { return KOR_SetServoOff(1, card); }},
        {"position ready", [=] { return KOR_EnablePosReady(card); }},
    };
    for (const auto& [name, action] : switches) {
      // Without the first card's tick a call of moveri waits for it in vain.
      if (card == 0) {
        action();
      } else {
        ASSERT_TRUE(InRoutine([&] { action(); }));
      }
      EXPECT_EQ(VCARD_GetLocalOutputs(card) & kServoLines, kServoLines) << name << " switched a servo on again";
    }

    const int32_t stands = Motors(card)[0];
    int32_t pulses = 77, count = 77;
    double units = 77;
    const int pulsesResult = KOR_GetPulsePos(&pulses, nullptr, nullptr, nullptr, nullptr, nullptr, card);
    const int unitsResult = KOR_GetCurPos(&units, nullptr, nullptr, nullptr, nullptr, nullptr, card);
    const int countResult = KOR_GetENCValue(&count, 0, card);
    EXPECT_EQ(pulsesResult == KOR_OK ? pulses : 77, pulsesResult == KOR_OK ? stands : 77) << pulsesResult;
    EXPECT_EQ(unitsResult == KOR_OK ? units : 77, unitsResult == KOR_OK ? stands / kPulsesPerUnit : 77) << unitsResult;
    EXPECT_EQ(countResult == KOR_OK ? count : 77, countResult == KOR_OK ? stands : 77) << countResult;
    EXPECT_EQ(pulsesResult, KOR_ERR_FAILED) << "the counter that the trip cleared";

    EXPECT_EQ(KOR_LineX(3, card), KOR_ERR_FAILED) << "a command that would wait for ever";
    Step(2);
    EXPECT_EQ(KOR_GetMotionStatus(card), KOR_STATUS_STOPPED);
    EXPECT_EQ(Motors(card)[0], stands);
    EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
  }
}

// A system that promises more memory than it has grants both.
TEST_F(HostileFaults, AFailedAllocationLeavesNothingHalfMade) {
  const int group = KOR_CreateGroupEx(0, 1, 2, 3, 4, 5, 0, INT32_MAX);
  EXPECT_THAT(group, AnyOf(KOR_ERR_NO_FREE_GROUP, 0));
  EXPECT_EQ(KOR_CloseGroup(0), group == 0 ? KOR_OK : KOR_ERR_ARGUMENT);

  const std::vector<_CARD_ENTRY> cards = AddCards({6});
  KOR_SetKinematicTrans(nullptr, nullptr, UINT32_MAX, nullptr);
  const int result = KOR_InitSystem(1, cards.data(), 1);
  EXPECT_THAT(result, AnyOf(KOR_ERR_FAILED, KOR_OK));
  if (result == KOR_OK) KOR_CloseSystem();
  ExpectNothingHeld();

  RestoreSettings();
  VCARD_RemoveAll();
  Start({6}, 1);
  ExpectExactMove();
}

TEST_F(HostileFaults, AMirrorWithoutAnAxisMayInterrupt) {
  KOR_CreateGroup(0, -1, -1, -1, -1, -1, 0);
  ASSERT_EQ(KOR_SetMirrorAxis(-1, 1, -1, -1, -1, -1, 0), 0);
  Start({6}, 1);
  InRoutine([] { KOR_EnableENCIndexTrigger(1, 0); });
  VCARD_SetIndexPulses(0, 1, 5, 100);
  VCARD_MoveEncoder(0, 1, 10);
  Step(2);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
}

}  // namespace
