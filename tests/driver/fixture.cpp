#include "tests/driver/fixture.h"

#include <chrono>
#include <thread>

std::ostream& operator<<(std::ostream& stream, const Transfer& transfer) {
  stream << (transfer.isWrite ? "write " : "read ") << transfer.space << ':' << transfer.offset;
  return transfer.isWrite ? stream << " = 0x" << std::hex << transfer.value << std::dec : stream;
}

Transfers TransfersOf(int slot, const std::function<void()>& action, int space) {
  VCARD_StartLog(slot);
  action();
  Transfers transfers;
  for (VCARD_Access entry; VCARD_ReadLog(slot, &entry, 1) == 1;) {
    if (space != kAllSpaces && entry.space != space) continue;
    transfers.push_back({entry.space, entry.offset, entry.isWrite != 0, entry.isWrite ? entry.value : 0});
  }
  VCARD_StopLog(slot);
  return transfers;
}

std::string MessagesOf(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

void WaitUntil(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

unsigned FlagsOf(const void* record, size_t size) {
  unsigned flags = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t flag = static_cast<const uint8_t*>(record)[i];
    EXPECT_LE(flag, 1);
    flags |= flag << i;
  }
  return flags;
}

const Routines DriverTest::kRoutines = {
    Routine<kDda, _DDA_INT_CONDITION>,    Routine<kEnc012, _ENC_INT_CONDITION>, Routine<kEnc345, _ENC_INT_CONDITION>,
    Routine<kEnc678, _ENC_INT_CONDITION>, Routine<kRio0, _RIO_INT_CONDITION>,   Routine<kRio1, _RIO_INT_CONDITION>,
    Routine<kAdc, _ADC_INT_CONDITION>,    Routine<kLio, _LIO_INT_CONDITION>,    Routine<kPcl, _PCL_INT_CONDITION>,
};

void DriverTest::SetUp() {
  VCARD_RestoreDefaults();
  VCARD_Pause();
  VCARD_RemoveAll();
  onInterrupt_ = [](Module module, unsigned) { ADD_FAILURE() << "interrupt of module " << module; };
}

void DriverTest::TearDown() {
  for (int kind = 0; kind < VCARD_REQUEST_KINDS; ++kind) VCARD_FailRequests(kind, 0, 0);
  for (uint16_t card = 0; card < VARNO_MAX_CARDS; ++card) {
    VARNO_Close(card);
    VARNO_SetISRFunction(nullptr, nullptr, nullptr, nullptr, nullptr, card);
  }
  ExpectNothingHeld();
}

void DriverTest::Open(int axes, const Routines& routines) {
  slot_ = AddCard(kCard, axes);
  ASSERT_EQ(InitCard(kCard, axes, routines), 1);
}

void DriverTest::ExpectNothingHeld() {
  EXPECT_EQ(VCARD_CountRegistrations(), 0);
  EXPECT_EQ(VCARD_CountEnabledInterrupts(), 0);
  WaitUntil([] { return VCARD_CountHandles() == 0; });  // a thread that nobody waited for may still be ending
}
