// Remote I/O: two serial sets, each with three slaves of four input and four output words.
#include "driver/access.h"

using namespace driver;
using namespace driver::reg::rio;

namespace {

bool IsSlave(uint16_t set, uint16_t slave) { return set < kRemoteSets && slave < kRemotePorts; }
bool IsWord(uint16_t set, uint16_t slave, uint16_t word) { return IsSlave(set, slave) && word < kRemoteWords; }

}  // namespace

// ---- Data ----

int CHIPWAY_CALL VARNO_RIO_GetInputValue(uint16_t set, uint16_t port, uint16_t word, int16_t* value, uint16_t card) {
  return IsWord(set, port, word) && ReadField(card, Data(set, port, word).Whole(), value);
}

int CHIPWAY_CALL VARNO_RIO_SetOutputValue(uint16_t set, uint16_t port, uint16_t word, int16_t value, uint16_t card) {
  return IsWord(set, port, word) && SetShadowField(card, Data(set, port, word).Whole(), value);
}

int CHIPWAY_CALL VARNO_RIO_GetOutputValue(uint16_t set, uint16_t port, uint16_t word, int16_t* value, uint16_t card) {
  return IsWord(set, port, word) && GetShadowField(card, Data(set, port, word).Whole(), value);
}

// ---- Transfers ----

int CHIPWAY_CALL VARNO_RIO_EnableSetControl(uint16_t set, uint16_t card) {
  return set < kRemoteSets && SetShadowField(card, SetControl(set), 1);
}

int CHIPWAY_CALL VARNO_RIO_DisableSetControl(uint16_t set, uint16_t card) {
  return set < kRemoteSets && SetShadowField(card, SetControl(set), 0);
}

int CHIPWAY_CALL VARNO_RIO_EnableSlaveControl(uint16_t set, uint16_t slave, uint16_t card) {
  return IsSlave(set, slave) && SetShadowField(card, SlaveControl(set, slave), 1);
}

int CHIPWAY_CALL VARNO_RIO_DisableSlaveControl(uint16_t set, uint16_t slave, uint16_t card) {
  return IsSlave(set, slave) && SetShadowField(card, SlaveControl(set, slave), 0);
}

int CHIPWAY_CALL VARNO_RIO_SetClockDivider(uint16_t set, uint16_t divider, uint16_t card) {
  return set < kRemoteSets && SetShadowField(card, ClockDivider(set), static_cast<uint8_t>(divider));
}

int CHIPWAY_CALL VARNO_RIO_GetTransStatus(uint16_t set, int16_t* status, uint16_t card) {
  return set < kRemoteSets && ReadField(card, TransferStatus(set), status);
}

int CHIPWAY_CALL VARNO_RIO_GetMasterStatus(uint16_t set, int16_t* status, uint16_t card) {
  return set < kRemoteSets && ReadField(card, MasterStatus(set), status);
}

int CHIPWAY_CALL VARNO_RIO_GetSlaveStatus(uint16_t set, int16_t* status, uint16_t card) {
  return set < kRemoteSets && ReadField(card, SlaveStatus(set), status);
}

int CHIPWAY_CALL VARNO_RIO_GetSlaveFail(uint16_t set, int16_t* code, uint16_t card) {
  return set < kRemoteSets && ReadField(card, SlaveFail(set), code);
}

// ---- Interrupts ----

int CHIPWAY_CALL VARNO_RIO_SetTransError(uint16_t set, uint16_t count, uint16_t card) {
  return set < kRemoteSets && SetShadowField(card, ErrorCount(set), count);
}

int CHIPWAY_CALL VARNO_RIO_EnableTransInt(uint16_t set, uint16_t card) {
  return set < kRemoteSets && SetShadowField(card, TransferInterrupt(set), 1);
}

int CHIPWAY_CALL VARNO_RIO_DisableTransInt(uint16_t set, uint16_t card) {
  return set < kRemoteSets && SetShadowField(card, TransferInterrupt(set), 0);
}

int CHIPWAY_CALL VARNO_RIO_SetIntType(uint16_t set, uint16_t bank, uint16_t word, uint16_t type, uint16_t card) {
  return IsWord(set, bank, word) && SetEdgeType(card, InputEdge(set, bank, word), type);
}

int CHIPWAY_CALL VARNO_RIO_EnableInputInt(uint16_t set, uint16_t bank, uint16_t word, uint16_t card) {
  return IsWord(set, bank, word) && EnableEdgeInterrupt(card, InputEdge(set, bank, word), true);
}

int CHIPWAY_CALL VARNO_RIO_DisableInputInt(uint16_t set, uint16_t bank, uint16_t word, uint16_t card) {
  return IsWord(set, bank, word) && EnableEdgeInterrupt(card, InputEdge(set, bank, word), false);
}
