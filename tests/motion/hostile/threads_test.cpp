// Several threads against a tick in real time, and calls from the library's own threads. The verdicts hold for any
// interleaving; ThreadSanitizer judges the rest.
#include <atomic>
#include <random>
#include <thread>
#include <utility>

#include "tests/motion/hostile/exports.h"
#include "tests/motion/hostile/rig.h"

namespace {

using namespace hostile;
using testing::AnyOf;

// Repeats an action on a thread of its own for as long as it exists.
class Background {
 public:
  explicit Background(std::function<void()> action)
      : thread_([this, action] {
          for (; !done_; std::this_thread::yield()) action();
        }) {}
  ~Background() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

void InParallel(int threads, const std::function<void(int)>& action) {
  std::vector<std::thread> running;
  for (int number = 0; number < threads; ++number) running.emplace_back(action, number);
  for (std::thread& thread : running) thread.join();
}

void CallAnything() {
  static std::atomic<uint32_t> seeds;
  thread_local std::minstd_rand random(++seeds);
  CallAtRandom(std::ref(random));
}

void MOVER_CALL CallAnythingFromRoutine(void*) { CallAnything(); }

void MOVER_CALL CloseEveryThirdTick(void*) {
  static std::atomic<int> ticks;
  if (++ticks % 3 == 0) KOR_CloseSystem();
}

// The parameter: whether in simulation.
class HostileThreads : public Rig, public testing::WithParamInterface<bool> {
 protected:
  int Open() { return (GetParam() ? KOR_InitSimulation : KOR_InitSystem)(1, cards_.data(), cards_.size()); }

  void ExpectToWorkAfterwards() {
    KOR_SetCycleInterruptRoutine(nullptr);
    KOR_SetSpindleMode(0, 10, 0);
    KOR_CloseSystem();
    KOR_CloseAllGroups();
    ExpectNothingHeld();
    RestoreSettings();
    VCARD_RemoveAll();
    Start({6}, 1);
    RenewGroups();
    ExpectExactMove();
  }

  std::vector<_CARD_ENTRY> cards_ = AddCards({6, 4});
};

// Each thread has a channel, on which it creates a group, moves it and closes it, while another reads all they have.
TEST_P(HostileThreads, GroupsComeAndGoAndLoseNoPulse) {
  constexpr int kThreads = 4, kRounds = 12, kPulses = 37;
  KOR_CreateGroup(0, -1, -1, -1, -1, -1, 1);
  ASSERT_EQ(Open(), KOR_OK);
  const Background reader([] {
    for (const Export& getter : AllExports()) {
      if (!getter.Is("KOR_Get") || !getter.Has("group")) continue;
      for (Trial& trial : ExtremeTrials(getter)) trial.Run();
    }
  });
  InParallel(kThreads, [](int channel) {
    for (int round = 1; round <= kRounds; ++round) {
      const int group = KOR_CreateGroupEx(channel, -1, -1, -1, -1, -1, 0, 4);
      ASSERT_GT(group, 0);
      SetRamps(1, group);
      KOR_SetFeedSpeed(50, group);
      KOR_SetIncrease(group);
      EXPECT_EQ(KOR_LineX(kPulses / kPulsesPerUnit, group), 0);
      WaitUntil([&] { return KOR_GetMotionStatus(group) == KOR_STATUS_STOPPED; });
      EXPECT_EQ(PulsePos(group)[0], round * kPulses);
      EXPECT_EQ(KOR_CloseGroup(group), KOR_OK);
    }
  });
  const int32_t moved = GetParam() ? 0 : kRounds * kPulses;
  EXPECT_EQ(Motors(), (Pulses{moved, moved, moved, moved, 0, 0}));
}

TEST_P(HostileThreads, AnyCallMayMeetAnyOther) {
  ASSERT_EQ(Open(), KOR_OK);
  KOR_SetCycleInterruptRoutine(CallAnythingFromRoutine);
  InParallel(4, [](int) {
    for (int call = 0; call < 600; ++call) {
      if (call % 20 == 0) KOR_CreateGroupEx(0, 1, 2, 3, 4, 5, 0, 8);
      CallAnything();
    }
  });
  ExpectToWorkAfterwards();
}

// Two threads open and close, the tick closes too, and a third thread calls whatever it likes.
TEST_P(HostileThreads, InitAndCloseRace) {
  KOR_SetCycleInterruptRoutine(CloseEveryThirdTick);
  std::atomic<int> opened = 0;
  {
    const Background caller(CallAnything);
    InParallel(2, [&](int) {
      for (int round = 0; opened < 20 && round < 20'000; ++round) {
        const int result = Open();
        EXPECT_THAT(result, AnyOf(KOR_OK, KOR_ERR_FAILED));
        opened += result == KOR_OK;
        KOR_TimeDelay(1 + round % 3);
        EXPECT_EQ(KOR_CloseSystem(), KOR_OK);
      }
    });
  }
  EXPECT_GE(opened, 20);
  // The tick may still be closing.
  KOR_SetCycleInterruptRoutine(nullptr);
  WaitUntil([&] { return KOR_CloseSystem(), RestoreSettings(), Open() == KOR_OK; });
  ExpectToWorkAfterwards();
}

INSTANTIATE_TEST_SUITE_P(, HostileThreads, testing::Bool(),
                         [](const auto& test) { return test.param ? "Simulated" : "OnCards"; });

using HostileCallers = Rig;

TEST_F(HostileCallers, AProcedureCanNeitherWaitNorClose) {
  Start({6}, 1);
  RenewGroups();
  InProcedure([] {
    const _CARD_ENTRY card = {CARD_PCI_6AXIS, 0, 0, 0};
    EXPECT_EQ(KOR_CloseSystem(), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_CloseAllGroups(), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_CloseGroup(0), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_InitSystem(1, &card, 1), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_ResetMotion(), KOR_ERR_TIMEOUT);
    EXPECT_EQ(KOR_UpdateParam(), KOR_ERR_TIMEOUT);
    EXPECT_EQ(KOR_SetMaxPulseSpeed(1, 1, 1, 1, 1, 1, 0), KOR_ERR_TIMEOUT);
  });
  ExpectExactMove();
}

// Each export in turn is called by the transforms, the pre-process procedure and all of a custom path's, in mid-motion.
TEST_F(HostileCallers, EveryProcedureMayCallEveryExport) {
  static const Export* target;
  static bool inside;
  struct Meddler {
    static int Meddle() {
      if (!target || std::exchange(inside, true)) return 1;
      Arguments arguments = target->Plain();
      target->call(arguments);
      inside = false;
      return 1;
    }
    static int Copy(const double* from, double* to) { return std::copy_n(from, 6, to), Meddle(); }
    static int MOVER_CALL Forward(uint32_t, uint32_t, const double* axis, double* program, double*, void*) {
      return Copy(axis, program);
    }
    static int MOVER_CALL Inverse(uint32_t, uint32_t, const double* program, const double*, double* axis, double*,
                                  void*) {
      return Copy(program, axis);
    }
    static void MOVER_CALL Prepare(uint32_t, uint32_t, const _POSITION_RECORD*, double*, double*, void*) { Meddle(); }
    static double MOVER_CALL Init(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void*) {
      return Meddle() * 0.1;
    }
    static int MOVER_CALL Step(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*,
                               double parameter, double, double* offsets, void*) {
      return offsets[0] = parameter, Meddle();
    }
    static void MOVER_CALL End(uint32_t, uint32_t, void* ends) { *static_cast<int*>(ends) += Meddle(); }
    static int MOVER_CALL Blend(uint32_t, uint32_t, void*) { return Meddle(); }
    static int MOVER_CALL Curve(uint32_t, uint32_t, double, double*, void*) { return Meddle(); }
  };
  KOR_SetKinematicTrans(Meddler::Forward, Meddler::Inverse, 0, nullptr);
  KOR_SetPreProcessMotionCommandCallback(Meddler::Prepare);
  Start({6}, 1);
  for (const Export& each : AllExports()) {
    if (each.Is("KOR_Lock") || each.Is("KOR_TimeDelay")) continue;
    SCOPED_TRACE(each.name);
    RenewGroups();
    int ends = 0;
    KOR_EnableBlend(0);
    for (int path = 0; path < 2; ++path) {
      KOR_CustomMotionEx(Meddler::Init, Meddler::Step, Meddler::End, Meddler::Blend, Meddler::Blend, Meddler::Curve,
                         &ends, 0, 0, KOR_AXIS_ALL);
    }
    KOR_LineY(0.1, 0);
    target = &each;
    Step(12);
    KOR_AbortMotion(0, 0);
    Step();
    target = nullptr;
    EXPECT_EQ(ends, 2);
    KOR_CloseAllGroups();
  }
}

}  // namespace
