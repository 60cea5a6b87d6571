// The wrappers of the encoder inputs.
#include <limits>

#include "motion/api/wrapper.h"
#include "motion/card/access.h"
#include "motion/card/bus.h"

using namespace motion;
using namespace motion::wrapper;

namespace {

constexpr uint16_t kMostLatchSource = 0x7FFF;

}  // namespace

int MOVER_CALL KOR_SetENCFilterClock(uint16_t divider, uint16_t card) {
  return SetDivider(REQ_SET_ENC_FILTER_CLOCK, AnyCard(card), divider);
}

int MOVER_CALL KOR_SetENCInputRate(uint16_t rate, uint16_t channel, uint16_t card) {
  return Set(REQ_SET_ENC_INPUT_RATE, ValidChannel(channel, card), rate, IsEncInputRate(rate));
}

int MOVER_CALL KOR_SetENCGearRate(double rate, uint16_t channel, uint16_t card) {
  return SetAnalogue(REQ_SET_ENC_GEAR_RATE, ValidChannel(channel, card), rate, std::numeric_limits<double>::max());
}

int MOVER_CALL KOR_ClearENCCounter(uint16_t channel, uint16_t card) {
  return Send(REQ_CLEAR_ENC_COUNTER, ValidChannel(channel, card));
}

int MOVER_CALL KOR_GetENCValue(int32_t* count, uint16_t channel, uint16_t card) {
  return WithTarget(ValidChannel(channel, card), count != nullptr,
                    [&] { return ResultOf(GetCardEncValue(channel, count, card)); });
}

int MOVER_CALL KOR_SetENCLatchType(uint16_t type, uint16_t channel, uint16_t card) {
  return Set(REQ_SET_ENC_LATCH_TYPE, AnyChannel(channel, card), type, type <= KOR_LATCH_EVERY);
}

int MOVER_CALL KOR_SetENCLatchSource(uint16_t source, uint16_t channel, uint16_t card) {
  const Target target = AnyChannel(channel, card);
  const bool sound = source <= kMostLatchSource;
  return WithTarget(target, sound || !kBus.wrappersCheckEarly, [&]() -> int {
    CardRequest request = target.Request(REQ_SET_ENC_LATCH_SOURCE);
    request.value = source;
    return sound ? SubmitModuleRequest(request) : KOR_ERR_ARGUMENT;
  });
}

int MOVER_CALL KOR_GetENCLatchValue(int32_t* count, uint16_t channel, uint16_t card) {
  return Get(REQ_GET_ENC_LATCH_VALUE, ValidChannel(channel, card), count);
}

int MOVER_CALL KOR_GetENCMirrorOffset(int32_t* offset, uint16_t channel, uint16_t card) {
  return Get(REQ_GET_ENC_MIRROR_OFFSET, ValidChannel(channel, card), offset);
}

int MOVER_CALL KOR_EnableENCIndexTrigger(uint16_t channel, uint16_t card) {
  return Send(REQ_ENABLE_ENC_INDEX_TRIGGER, AnyChannel(channel, card));
}

int MOVER_CALL KOR_DisableENCIndexTrigger(uint16_t channel, uint16_t card) {
  return Send(REQ_DISABLE_ENC_INDEX_TRIGGER, AnyChannel(channel, card));
}

int MOVER_CALL KOR_GetENCIndexStatus(uint16_t* active, uint16_t channel, uint16_t card) {
  return Get(REQ_GET_ENC_INDEX_STATUS, AnyChannel(channel, card), active);
}

int MOVER_CALL KOR_SetENCCompValue(uint32_t count, uint16_t channel, uint16_t card) {
  return Set(REQ_SET_ENC_COMP_VALUE, AnyChannel(channel, card), count);
}

int MOVER_CALL KOR_EnableENCCompTrigger(uint16_t channel, uint16_t card) {
  return Send(REQ_ENABLE_ENC_COMP_TRIGGER, AnyChannel(channel, card));
}

int MOVER_CALL KOR_DisableENCCompTrigger(uint16_t channel, uint16_t card) {
  return Send(REQ_DISABLE_ENC_COMP_TRIGGER, AnyChannel(channel, card));
}
