#include "tests/motion/hostile/rig.h"

#include <atomic>

// An allocation that is too large fails, as it does without the sanitizers, instead of ending the program.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr char kSanitizerOptions[] = "allocator_may_return_null=1:max_allocation_size_mb=1024";
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() { return kSanitizerOptions; }
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options() { return kSanitizerOptions; }
#endif

namespace {

using Action = std::function<void()>;

std::atomic<const Action*> gAction;

double MOVER_CALL RunActionAsInit(uint32_t, uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, void*) {
  if (const Action* action = gAction.exchange(nullptr)) (*action)();
  return 0;
}

int MOVER_CALL StandStill(uint32_t, uint32_t, uint32_t, const _POSITION_RECORD*, _POSITION_RECORD*, double, double,
                          double*, void*) {
  return 1;
}

}  // namespace

Rig::~Rig() {
  for (int kind = 0; kind < VCARD_REQUEST_KINDS; ++kind) VCARD_FailRequests(kind, 0, 0);
}

void Rig::InProcedure(const Action& action, uint16_t group) {
  gAction = &action;
  EXPECT_GE(KOR_CustomMotion(RunActionAsInit, StandStill, nullptr, nullptr, group, KOR_AXIS_ALL), 0);
  StepUntil([] { return gAction == nullptr; }, 1000);
  gAction = nullptr;
}

void Rig::SetRamps(double ms, uint16_t group) {
  KOR_SetAccTime(ms, group);
  KOR_SetDecTime(ms, group);
}

void Rig::RenewGroups() {
  KOR_CloseAllGroups();
  EXPECT_EQ(KOR_CreateGroupEx(0, 1, 2, 3, 4, 5, 0, 8), 0);
  EXPECT_TRUE(InRoutine([] { EXPECT_EQ(KOR_ResetMotion(), KOR_OK); }));
  SetRamps(1);
  KOR_SetFeedSpeed(50, 0);
  KOR_SetPtPSpeed(50, 0);
}

void Rig::ExpectExactMove() {
  Pulses expected = Motors();
  expected[0] += 123;
  expected[5] -= 45;
  KOR_SetIncrease(0);
  EXPECT_GE(KOR_Line(0.123, 0, 0, 0, 0, -0.045, 0, KOR_AXIS_ALL), 0);
  StepUntil([] { return KOR_GetMotionStatus(0) == KOR_STATUS_STOPPED; }, 1000);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  EXPECT_EQ(Motors(), expected);
}

void Rig::ExpectNothingHeld() {
  EXPECT_EQ(VCARD_CountRegistrations(), 0);
  EXPECT_EQ(VCARD_CountEnabledInterrupts(), 0);
  WaitUntil([] { return VCARD_CountHandles() == 0; });  // a thread that closed its own card ends by itself
}
