// Exports: the queued commands that move nothing.
#include "motion/api/submit.h"
#include "motion/card/access.h"

using namespace motion;

namespace {

int SwitchBlend(bool on, uint16_t group) {
  return Queue(group, [&](Group g) {
    _COMMAND_RECORD command = {.code = on ? CMD_BLEND_ON : CMD_BLEND_OFF};
    const int index = SubmitCommand(g, command);
    if (index >= 0) g.profile.blend = on;
    return index;
  });
}

int SwitchInPos(_COMMAND_CODE code, uint16_t group, uint16_t mask) {
  return Queue(group, [&](Group g) {
    _COMMAND_RECORD command = {.code = code, .inPosMask = static_cast<uint16_t>(mask & kAllSlots)};
    return SubmitCommand(g, command);
  });
}

// An output does not depend on the position, so it need not wait for a re-synchronisation.
int QueueOutput(bool inRange, _COMMAND_RECORD command, uint16_t group) {
  return WithGroup(group, [&](Group g) -> int {
    if (!inRange) return KOR_ERR_ARGUMENT;
    if (HasGroupError(g.hw)) return KOR_ERR_FAILED;
    return IsAbortPending(g.hw) ? KOR_ERR_PENDING : SubmitCommand(g, command);
  });
}

int QueueLocalOutputs(_COMMAND_CODE code, uint16_t outputs, uint16_t group) {
  return QueueOutput((outputs & (kAllSlots | kPosReadyOutput)) != 0, {.flags = outputs, .code = code}, group);
}

}  // namespace

int MOVER_CALL KOR_DelayMotion(uint32_t ms, uint16_t group) {
  return WithGroup(group, [&](Group g) -> int {
    const int refusal = CheckReady(g);
    if (ms == 0 && refusal != KOR_ERR_FAILED) return KOR_ERR_ARGUMENT;
    _COMMAND_RECORD command = {.code = CMD_DELAY, .speed = static_cast<double>(ms)};
    return refusal != KOR_OK ? refusal : SubmitCommand(g, command);
  });
}

int MOVER_CALL KOR_EnableBlend(uint16_t group) { return SwitchBlend(true, group); }
int MOVER_CALL KOR_DisableBlend(uint16_t group) { return SwitchBlend(false, group); }
int MOVER_CALL KOR_CheckBlend(uint16_t group) {
  return WithGroup(group, [](Group g) { return !g.profile.blend; });
}

int MOVER_CALL KOR_EnableInPos(uint16_t group, uint16_t mask) { return SwitchInPos(CMD_INPOS_ON, group, mask); }
int MOVER_CALL KOR_DisableInPos(uint16_t group, uint16_t mask) { return SwitchInPos(CMD_INPOS_OFF, group, mask); }

int MOVER_CALL KOR_QueueLIOOutputHigh(uint16_t outputs, uint16_t group) {
  return QueueLocalOutputs(CMD_LIO_OUTPUT_HIGH, outputs, group);
}
int MOVER_CALL KOR_QueueLIOOutputLow(uint16_t outputs, uint16_t group) {
  return QueueLocalOutputs(CMD_LIO_OUTPUT_LOW, outputs, group);
}

int MOVER_CALL KOR_QueueRIOOutputValue(uint16_t value, uint16_t set, uint16_t port, uint16_t group) {
  const RemoteOutput remote = {
      .set = static_cast<double>(set), .port = static_cast<double>(port), .value = static_cast<double>(value)};
  return QueueOutput(set < kRioSets && port < kRioWords, {.code = CMD_RIO_OUTPUT, .remote = remote}, group);
}
