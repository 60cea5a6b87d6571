// Local I/O: the card's own inputs and outputs, their interrupts, the timer and the watchdog. The second I/O board
// sits on the same registers and uses all their bits.
#include "driver/lio.h"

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

// The words that the output registers last received, from either board's export, are kept with them.
void WriteOutputWords(Access& access, uint32_t bits) {
  access.Set(kLdo.Whole(), bits & 0xFFFF);
  access.Set(kLdo.Next().Whole(), bits >> 16);
}

// A field of the control, after the outputs as they were last written.
bool SetControlField(uint16_t card, Field field, uint16_t value) {
  return OnCard(card, [&](Access& access) {
    if (!access.Require(value <= field.Max())) return;
    access.Write(kLdo, access.card.shadows[kLdo].value);
    access.Write(kLdo.Next(), access.card.shadows[kLdo.Next()].value);
    access.Set(field, value);
  });
}

}  // namespace

void driver::SetLocalOutputs(Access& access, uint32_t bits) {
  WriteOutputWords(access, bits & kLocalBits);
  if (access.Ok()) access.card.shadows.outputs = bits;
}

void driver::RestartLocalIo(Access& access) {
  access.card.shadows.ClearPage(kPage);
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
  return group < kOutputGroups && SetControlField(card, OutputGroup(group), 1);
}

int CHIPWAY_CALL VARNO_LIO_DisableLDOOutput(uint16_t group, uint16_t card) {
  return group < kOutputGroups && SetControlField(card, OutputGroup(group), 0);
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

int CHIPWAY_CALL VARNO_LIO_EnableTimer(uint16_t card) { return SetControlField(card, kTimer, 1); }

int CHIPWAY_CALL VARNO_LIO_DisableTimer(uint16_t card) { return SetControlField(card, kTimer, 0); }

int CHIPWAY_CALL VARNO_LIO_EnableTimerInt(uint16_t card) { return SetShadowField(card, kTimerInterrupt, 1); }

int CHIPWAY_CALL VARNO_LIO_DisableTimerInt(uint16_t card) { return SetShadowField(card, kTimerInterrupt, 0); }

int CHIPWAY_CALL VARNO_LIO_SetWDogTimer(uint16_t periods, uint16_t card) {
  return WriteRegister(card, kWatchdogTimer, periods);
}

int CHIPWAY_CALL VARNO_LIO_SetWDogReset(uint32_t count, uint16_t card) {
  return count <= kMaxTimerCount && WriteLongRegister(card, kWatchdogReset, count);
}

int CHIPWAY_CALL VARNO_LIO_EnableWDogTimer(uint16_t card) { return SetControlField(card, kWatchdog, 1); }

int CHIPWAY_CALL VARNO_LIO_DisableWDogTimer(uint16_t card) { return SetControlField(card, kWatchdog, 0); }

int CHIPWAY_CALL VARNO_LIO_RefreshWDogTimer(uint16_t card) { return WriteRegister(card, kWatchdogRefresh, 0); }

// ---- The second I/O board ----

int CHIPWAY_CALL KEBO_LIO_GetLDIInput(uint32_t* bits, uint16_t card) {
  return ReadInputs(card, kLdi, kSecondBoardBits, bits);
}

int CHIPWAY_CALL KEBO_LIO_GetDFIInput(uint32_t* bits, uint16_t card) {
  return ReadInputs(card, kDfi, kSecondBoardBits, bits);
}

int CHIPWAY_CALL KEBO_LIO_SetLDOOutput(uint32_t bits, uint16_t card) {
  return OnCard(card, [&](Access& access) { WriteOutputWords(access, bits); });
}

int CHIPWAY_CALL KEBO_LIO_EnableLDOOutput(uint16_t group, uint16_t card) {
  return group < kSecondBoardGroups && SetControlField(card, OutputGroup(group), 1);
}

int CHIPWAY_CALL KEBO_LIO_DisableLDOOutput(uint16_t group, uint16_t card) {
  return group < kSecondBoardGroups && SetControlField(card, OutputGroup(group), 0);
}
