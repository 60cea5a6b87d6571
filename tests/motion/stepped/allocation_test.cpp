// The tick must not allocate: an allocator may take a lock or a page fault at any time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "mover.h"
#include "tests/motion/stepped/clock.h"
#include "tests/motion/stepped/program.h"

namespace {

std::atomic<int> gAllocations = 0;

}  // namespace

// The linker sends the library's calls of these two here.
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __wrap_malloc(size_t size) { return ++gAllocations, __real_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) { return ++gAllocations, __real_calloc(count, size); }
}

[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept { return __wrap_malloc(size); }
[[gnu::noinline]] void* operator new(size_t size) { return __wrap_malloc(size); }
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

TEST(Tick, AllocatesNothing) {
  const _CARD_ENTRY card = {CARD_PCI_6AXIS, 0, 0, 0};
  gAllocations = 0;
  ASSERT_EQ(KOR_InitSimulation(5, &card, 1), KOR_OK);
  ASSERT_GT(gAllocations, 0) << "the count sees the group being made";
  StepSimulation(0);

  Dice dice(1);
  Program program(dice, false);
  for (int command = 0; command < 300; ++command) ASSERT_GE(program.QueueCommand(), 0);
  gAllocations = 0;
  for (int round = 0; KOR_GetMotionStatus(0) != KOR_STATUS_STOPPED; ++round) {
    if (round % 7 == 0) KOR_HoldMotion(0, 0);
    if (round % 11 == 0) KOR_OverrideSpeed(50 + round % 100, 0);
    if (round == 200) KOR_EnableAccDecAfterIPO(0);
    StepSimulation(50);
    KOR_ContiMotion(0);
  }
  EXPECT_EQ(gAllocations, 0);
  EXPECT_EQ(KOR_GetErrorCode(0), 0);
  KOR_CloseSystem();
}
