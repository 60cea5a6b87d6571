// Local I/O: the card's own inputs and outputs, their interrupts, the timer and the watchdog. The second I/O board
// sits on the same registers and uses all their bits.
#include "driver/lio.h"

#include <algorithm>

using namespace driver;
using namespace driver::reg::lio;

namespace {

constexpr uint32_t kLocalBits = 0x0FFFFFFF;  // LDI and LDO
constexpr uint32_t kDfiBits = 0x000FFFFF;
constexpr uint32_t kSecondBoardBits = 0xFFFFFFFF;
constexpr int kOutputGroups = 7;
constexpr int kSecondBoardGroups = 8;
constexpr int kInterruptingLdi = 8;
constexpr int kInterruptingDfi = 7;
constexpr uint32_t kMaxTimerCount = 0xFFFFFF;

bool ReadInputs(uint16_t card, Register low, uint32_t mask, uint32_t* bits) {
  return AskCard(card, bits, [&](Access& access) { return access.ReadLong(low) & mask; });
}

}  // namespace

void driver::SetLocalOutputs(Access& access, uint32_t bits) {
  access.WriteLong(kLdo, bits & kLocalBits);
  if (access.Ok()) access.card.shadows.outputs = bits;
}

void driver::RestartLocalIo(Access& access) {
  constexpr int kFirstWord = kLdo.offset / 2, kPageWords = 16;
  std::fill_n(access.card.shadows.words.begin() + kFirstWord, kPageWords, Shadows::Word{});
  SetLocalOutputs(access, kDrivesOff);
}

// ---- Inputs and outputs ----

int CHIPWAY_CALL VARNO_LIO_GetLDIInput(uint32_t* bits, uint16_t card) {
  return ReadInputs(card, kLdi, kLocalBits, bits);
}

int CHIPWAY_CALL VARNO_LIO_GetDFIInput(uint32_t* bits, uint16_t card) { return ReadInputs(card, kDfi, kDfiBits, bits); }

int CHIPWAY_CALL VARNO_LIO_SetLDOOutput(uint32_t bits, uint16_t card) {
  return OnCard(card, [&](Access& access) { SetLocalOutputs(access, bits); });
}

int CHIPWAY_CALL VARNO_LIO_GetLDOOutput(uint32_t* bits, uint16_t card) {
  return AskCard(card, bits, [](Access& access) { return access.card.shadows.outputs; });
}

int CHIPWAY_CALL VARNO_LIO_EnableLDOOutput(uint16_t group, uint16_t card) {
  return group < kOutputGroups && SetShadowField(card, OutputGroup(group), 1);
}

int CHIPWAY_CALL VARNO_LIO_DisableLDOOutput(uint16_t group, uint16_t card) {
  return group < kOutputGroups && SetShadowField(card, OutputGroup(group), 0);
}

// ---- Input interrupts ----

int CHIPWAY_CALL VARNO_LIO_SetLDIIntType(uint16_t input, uint16_t type, uint16_t card) {
  return input < kInterruptingLdi && SetEdgeType(card, LdiEdge(input), type);
}

int CHIPWAY_CALL VARNO_LIO_EnableLDIInt(uint16_t input, uint16_t card) {
  return input < kInterruptingLdi && EnableEdgeInterrupt(card, LdiEdge(input), true);
}

int CHIPWAY_CALL VARNO_LIO_DisableLDIInt(uint16_t input, uint16_t card) {
  return input < kInterruptingLdi && EnableEdgeInterrupt(card, LdiEdge(input), false);
}

int CHIPWAY_CALL VARNO_LIO_SetDFIIntType(uint16_t input, uint16_t type, uint16_t card) {
  return input < kInterruptingDfi && SetEdgeType(card, DfiEdge(input), type);
}

int CHIPWAY_CALL VARNO_LIO_EnableDFIInt(uint16_t input, uint16_t card) {
  return input < kInterruptingDfi && EnableEdgeInterrupt(card, DfiEdge(input), true);
}

int CHIPWAY_CALL VARNO_LIO_DisableDFIInt(uint16_t input, uint16_t card) {
  return input < kInterruptingDfi && EnableEdgeInterrupt(card, DfiEdge(input), false);
}

// ---- Timer and watchdog ----

int CHIPWAY_CALL VARNO_LIO_SetTimer(uint32_t count, uint16_t card) {
  return count <= kMaxTimerCount && WriteLongRegister(card, kTimerCount, count);
}

int CHIPWAY_CALL VARNO_LIO_EnableTimer(uint16_t card) { return SetShadowField(card, kTimer, 1); }

int CHIPWAY_CALL VARNO_LIO_DisableTimer(uint16_t card) { return SetShadowField(card, kTimer, 0); }

int CHIPWAY_CALL VARNO_LIO_EnableTimerInt(uint16_t card) { return SetShadowField(card, kTimerInterrupt, 1); }

int CHIPWAY_CALL VARNO_LIO_DisableTimerInt(uint16_t card) { return SetShadowField(card, kTimerInterrupt, 0); }

int CHIPWAY_CALL VARNO_LIO_SetWDogTimer(uint16_t periods, uint16_t card) {
  return WriteRegister(card, kWatchdogTimer, periods);
}

int CHIPWAY_CALL VARNO_LIO_SetWDogReset(uint32_t count, uint16_t card) {
  return count <= kMaxTimerCount && WriteLongRegister(card, kWatchdogReset, count);
}

int CHIPWAY_CALL VARNO_LIO_EnableWDogTimer(uint16_t card) { return SetShadowField(card, kWatchdog, 1); }

int CHIPWAY_CALL VARNO_LIO_DisableWDogTimer(uint16_t card) { return SetShadowField(card, kWatchdog, 0); }

int CHIPWAY_CALL VARNO_LIO_RefreshWDogTimer(uint16_t card) { return WriteRegister(card, kWatchdogRefresh, 0); }

// ---- The second I/O board ----

int CHIPWAY_CALL KEBO_LIO_GetLDIInput(uint32_t* bits, uint16_t card) {
  return ReadInputs(card, kLdi, kSecondBoardBits, bits);
}

int CHIPWAY_CALL KEBO_LIO_GetDFIInput(uint32_t* bits, uint16_t card) {
  return ReadInputs(card, kDfi, kSecondBoardBits, bits);
}

int CHIPWAY_CALL KEBO_LIO_SetLDOOutput(uint32_t bits, uint16_t card) { return WriteLongRegister(card, kLdo, bits); }

int CHIPWAY_CALL KEBO_LIO_EnableLDOOutput(uint16_t group, uint16_t card) {
  return group < kSecondBoardGroups && SetShadowField(card, OutputGroup(group), 1);
}

int CHIPWAY_CALL KEBO_LIO_DisableLDOOutput(uint16_t group, uint16_t card) {
  return group < kSecondBoardGroups && SetShadowField(card, OutputGroup(group), 0);
}
