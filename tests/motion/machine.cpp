#include "tests/motion/machine.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

void Machine::RestoreSettings() {
  static const _HOME_CONFIG_EX kHome = [] {
    _HOME_CONFIG_EX home;
    KOR_GetHomeConfigEx(&home, 0, 0);
    return home;
  }();
  static const _COMP_PARAM kNoCompensation{};
  const _MAC_PARAM mechanics = StandardMechanics();
  const _ENCODER_CONFIG encoder = {0, 0, 0, 0, 0, 4};
  for (uint16_t card = 0; card < VARNO_MAX_CARDS; ++card) {
    for (uint16_t channel = 0; channel <= 6; ++channel) {
      KOR_SetMacParam(&mechanics, channel, card);
      KOR_SetEncoderConfig(&encoder, channel, card);
      KOR_SetHomeConfigEx(&kHome, channel, card);
      KOR_SetCompParam(&kNoCompensation, channel, card);
    }
  }
  KOR_SetSysMaxSpeed(100);
  KOR_SetKinematicTrans(nullptr, nullptr, 0, nullptr);
  KOR_SetPreProcessMotionCommandCallback(nullptr);
}

namespace {

std::atomic<const std::function<void()>*> gDueAction;

void MOVER_CALL RunDueAction(void*) {
  if (const auto* action = gDueAction.exchange(nullptr)) (*action)();
}

void SetSpeeds() {
  KOR_SetFeedSpeed(50, 0);
  KOR_SetPtPSpeed(50, 0);
}

}  // namespace

_MAC_PARAM StandardMechanics() {
  return {
      0, 600, 10'000, 10, 1, 1e100, -1e100, 0, 0, 0, 100, KOR_CONTROL_PULSE, 0, KOR_SWITCH_UNUSED, KOR_SWITCH_UNUSED};
}

Machine::Machine() {
  VCARD_RestoreDefaults();
  VCARD_RemoveAll();
  RestoreSettings();
}

Machine::~Machine() {
  KOR_SetCycleInterruptRoutine(nullptr);
  KOR_SetSpindleMode(0, 10, 0);
  KOR_CloseSystem();
  KOR_CloseAllGroups();
  EXPECT_EQ(VCARD_CountRegistrations(), 0);
}

std::vector<_CARD_ENTRY> Machine::AddCards(const std::vector<int>& axes) {
  std::vector<_CARD_ENTRY> cards;
  for (const int count : axes) cards.push_back(AddCard(static_cast<int>(cards.size()), count));
  return cards;
}

void Machine::Start(const std::vector<int>& axes, double period) {
  const std::vector<_CARD_ENTRY> cards = AddCards(axes);
  VCARD_Pause();
  ASSERT_EQ(WhileTicking([&] { return KOR_InitSystemEx(period, cards.data(), cards.size()); }), KOR_OK);
  SetSpeeds();
}

void Machine::StartSimulation(int period) {
  const _CARD_ENTRY card = AddCard(0, 6);
  ASSERT_EQ(KOR_InitSimulation(period, &card, 1), KOR_OK);
  SetSpeeds();
}

bool Machine::StepUntil(const std::function<bool()>& condition, int mostTicks) {
  for (int tick = 0; tick < mostTicks; ++tick) {
    if (condition()) return true;
    Step();
  }
  ADD_FAILURE() << "still waiting after " << mostTicks << " ticks";
  return false;
}

bool Machine::StepToStatus(int status, uint16_t group) {
  return StepUntil([&] { return KOR_GetMotionStatus(group) == status; });
}

int Machine::WhileTicking(const std::function<int()>& call) {
  std::future<int> result = std::async(std::launch::async, call);
  while (result.wait_for(300us) != std::future_status::ready) Step();
  return result.get();
}

bool Machine::InRoutine(const std::function<void()>& action) {
  gDueAction = &action;
  KOR_SetCycleInterruptRoutine(RunDueAction);
  Step();
  KOR_SetCycleInterruptRoutine(nullptr);
  const bool ran = gDueAction.exchange(nullptr) == nullptr;
  EXPECT_TRUE(ran) << "the cycle routine has not run";
  return ran;
}

bool Machine::WaitUntil(const std::function<bool()>& condition) {
  for (const auto deadline = std::chrono::steady_clock::now() + 60s; !condition(); std::this_thread::sleep_for(1ms)) {
    if (std::chrono::steady_clock::now() < deadline) continue;
    ADD_FAILURE() << "still waiting after a minute";
    return false;
  }
  return true;
}

Pulses Machine::Motors(int card) {
  Pulses pulses;
  for (int axis = 0; axis < 6; ++axis) pulses[axis] = VCARD_GetMotorPosition(card, axis);
  return pulses;
}

Point Machine::MotorUnits(int card) {
  Point point;
  for (int axis = 0; axis < 6; ++axis) point[axis] = VCARD_GetMotorPosition(card, axis) / kPulsesPerUnit;
  return point;
}

Pulses Machine::PulsePos(uint16_t group) {
  Pulses p{};
  EXPECT_EQ(KOR_GetPulsePos(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], group), KOR_OK);
  return p;
}

Point Machine::RefPos(uint16_t group) {
  Point p{};
  EXPECT_EQ(KOR_GetCurRefPos(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], group), KOR_OK);
  return p;
}
