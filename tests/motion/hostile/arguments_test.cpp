// Every export with arguments that it must refuse, and with extreme ones that it may take. Where a test checks little,
// the sanitizers are the judge.
#include <cmath>
#include <map>
#include <random>

#include "tests/motion/hostile/exports.h"
#include "tests/motion/hostile/rig.h"

namespace {

using namespace hostile;

bool IsGetter(const Export& target) { return target.Is("KOR_Get") || target.Is("KOR_Check"); }

// All that the getters and the card's registers tell.
std::map<std::string, std::string> TakeSnapshot() {
  constexpr int kChipBytes = 512;
  std::map<std::string, std::string> snapshot;
  for (const Export& getter : AllExports()) {
    if (!IsGetter(getter)) continue;
    Arguments arguments = getter.Plain();
    std::string& answer = snapshot[getter.name] = std::to_string(getter.call(arguments));
    for (const Argument& argument : arguments) answer.append(argument.block.begin(), argument.block.end());
  }
  for (int offset = 0; offset < kChipBytes; offset += 2)
    snapshot["registers"] += std::to_string(VCARD_GetLastWrite(0, offset)) + ' ';
  return snapshot;
}

// For an index out of range these answer 0, or do not look at it.
bool MayIgnoreIndex(const Export& target) {
  return target.Is("KOR_GetConvFactor") || target.Is("KOR_GetCmdQueueSize") || target.Is("KOR_GetPtPAccTime") ||
         target.Is("KOR_GetPtPDecTime") || target.Is("KOR_SetSpeedRefSpindle");
}

// This one answers a null pointer as it answers an axis that is not there.
bool RefusesNullAsNoAxis(const Export& target) { return target.Is("KOR_GetTrackErrorLimit"); }

void ExpectBadInputRefused(bool running) {
  auto before = TakeSnapshot();
  for (const Export& target : AllExports()) {
    std::vector<Trial> trials = BadTrials(target);
    for (Trial& trial : trials) {
      const double result = trial.Run();
      if (trial.kind == Parameter::kInteger) {
        EXPECT_TRUE(result < 0 || MayIgnoreIndex(target)) << trial.label << " gave " << result;
      } else {
        EXPECT_TRUE(result == +KOR_ERR_ARGUMENT || (!running && result == +KOR_ERR_NOT_RUNNING) ||
                    (running && target.Is("KOR_Init") && result == +KOR_ERR_FAILED) ||
                    (running && RefusesNullAsNoAxis(target) && result == +KOR_ERR_NO_GROUP))
            << trial.label << " gave " << result;
      }
    }
    if (trials.empty()) continue;
    const auto after = TakeSnapshot();
    for (const auto& [getter, answer] : after) EXPECT_TRUE(answer == before[getter]) << target.name << ": " << getter;
    before = after;
  }
}

void ExpectFiniteReports() {
  Point speeds{};
  _COMMAND_INFO command{};
  KOR_GetSpeed(&speeds[0], &speeds[1], &speeds[2], &speeds[3], &speeds[4], &speeds[5], 0);
  KOR_GetCurCommand(&command, 0);
  for (const double speed : speeds) EXPECT_FALSE(std::isnan(speed));
  EXPECT_FALSE(std::isnan(KOR_GetCurFeedSpeed(0)) || std::isnan(command.value));
}

class HostileArguments : public Rig {
 protected:
  static constexpr double kShortPeriod = 1;

  void Open() {
    ASSERT_EQ(WhileTicking([&] { return KOR_InitSystemEx(kShortPeriod, cards_.data(), 1); }), KOR_OK);
  }

  void Reopen() {
    KOR_SetSpindleMode(0, 10, 0);
    KOR_CloseSystem();
    KOR_CloseAllGroups();
    RestoreSettings();
    Open();
  }

  // Runs the tick on whatever has been queued or set, with a corner, a speed change and a hold. An abort then stops it.
  static void Exercise() {
    KOR_EnableBlend(0);
    KOR_Line(0.05, 0.02, 0, 0, 0, 0.01, 0, KOR_AXIS_ALL);
    KOR_ArcThetaXY(0, 0, 90, 0);
    KOR_PtPX(-0.1, 0);
    Step(3);
    KOR_OverrideSpeed(150, 0);
    Step();
    ExpectFiniteReports();
    KOR_HoldMotion(0, 0);
    Step();
    ExpectFiniteReports();
    KOR_AbortGoHomeEx();
    KOR_AbortMotion(0, 0);
    const Pulses stopped = Motors();
    const bool homing = KOR_GetGoHomeStatus() == 0;
    Step(2);
    EXPECT_TRUE(homing || Motors() == stopped);
  }

  // Records come into force only when asked to.
  static void ExerciseRecords() {
    InRoutine([] { KOR_UpdateParam(), KOR_UpdateCompParam(); });
    Exercise();
    InRoutine([] { KOR_ResetMotion(), KOR_Home(0, 0, 0, 0, 0, 0, 0); });
    Step(12);
  }

  // False when the call has changed nothing, or has closed the system.
  static bool Try(Trial& trial) {
    SCOPED_TRACE(trial.label);
    double result = 0;
    EXPECT_TRUE(InRoutine([&] { result = trial.Run(); }));
    EXPECT_TRUE(std::isfinite(result));
    if (result < 0 || IsGetter(trial.target) || KOR_GetGoHomeStatus() < 0) return false;
    trial.target.Has("param") ? ExerciseRecords() : Exercise();
    RenewGroups();
    return true;
  }

  std::vector<_CARD_ENTRY> cards_ = AddCards({6});
};

TEST_F(HostileArguments, BadOnesAreRefusedAndChangeNothing) {
  VCARD_Pause();
  ExpectBadInputRefused(false);
  Open();
  RenewGroups();
  EXPECT_TRUE(InRoutine([] { ExpectBadInputRefused(true); }));
  Step(5);
  EXPECT_EQ(Motors(), Pulses{});
  EXPECT_EQ(KOR_EnableBlend(0), 0) << "the first command";
  ExpectExactMove();

  KOR_CloseSystem();
  ExpectBadInputRefused(false);
}

TEST_F(HostileArguments, TheTickSurvivesExtremeOnes) {
  VCARD_Pause();
  Open();
  RenewGroups();
  for (const Export& target : AllExports()) {
    SCOPED_TRACE(target.name);
    if (target.Is("KOR_Lock")) continue;  // it would stay with the tick's thread
    bool accepted = target.Is("KOR_CloseSystem");
    for (Trial& trial : ExtremeTrials(target)) accepted |= Try(trial);
    if (!accepted) continue;
    if (!target.Has("group")) Reopen();
    RenewGroups();
    ExpectExactMove();
    if (HasFailure()) return;
  }
}

TEST_F(HostileArguments, AnInitSurvivesWhatWasSetBeforeIt) {
  for (const Export& target : AllExports()) {
    SCOPED_TRACE(target.name);
    VCARD_Resume();
    bool accepted = false;
    for (Trial& trial : ExtremeTrials(target)) {
      accepted |= trial.Run() >= 0;
      if (target.Is("KOR_Init")) KOR_CloseSystem();
    }
    if (!accepted || IsGetter(target)) continue;
    VCARD_Pause();
    Open();
    Exercise();
    KOR_CloseSystem();
    RestoreSettings();
  }
  EXPECT_EQ(KOR_GetMotionStatus(0), KOR_ERR_NOT_RUNNING);
  ExpectNothingHeld();
}

// Here the extremes meet each other, in calls from a routine and from a procedure.
TEST_F(HostileArguments, TheTickSurvivesAnyMixOfThem) {
  constexpr int kRounds = 300, kRoundsOfAnInit = 20, kTicks = 10, kCalls = 6;
  VCARD_Pause();
  // Always the same calls, unless the tests are shuffled: --gtest_shuffle --gtest_repeat=1000 tries others.
  std::mt19937 random(GTEST_FLAG_GET(shuffle) ? testing::UnitTest::GetInstance()->random_seed() : 0);
  const auto callSome = [&] {
    for (int call = 0; call < kCalls; ++call) CallAtRandom(std::ref(random));
  };
  for (int round = 0; round < kRounds; ++round) {
    if (round % kRoundsOfAnInit == 0) Reopen();
    RenewGroups();
    if (round % 2 != 0) InProcedure(callSome);
    KOR_LineX(0.2, 0);
    KOR_ArcThetaXY(0, 0.1, 90, 0);
    for (int tick = 0; tick < kTicks; ++tick) {
      ASSERT_TRUE(InRoutine(callSome));
      ExpectFiniteReports();
    }
  }
  Reopen();
  RenewGroups();
  ExpectExactMove();
}

}  // namespace
