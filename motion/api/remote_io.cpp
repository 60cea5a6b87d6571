// The wrappers of the remote I/O.
#include <algorithm>

#include "motion/api/wrapper.h"

using namespace motion;
using namespace motion::wrapper;

namespace {

constexpr double kFullRate = 20;
constexpr uint16_t kMostErrorCount = 15;  // what the chip takes; one more is accepted and means the same

// The chip's bit for the master or the slave means the opposite while transfers fail.
int GetPartnerStatus(_CARD_REQUEST_CODE code, const Target& target, uint16_t* status) {
  return WithTarget(target, status != nullptr, [&]() -> int {
    const auto read = [&](_CARD_REQUEST_CODE what, uint16_t& bit) {
      CardRequest request = target.Request(what);
      request.data = &bit;
      return SubmitModuleRequest(request);
    };
    uint16_t transferring = 0, bit = 0;
    if (read(REQ_GET_RIO_TRANS_STATUS, transferring) != KOR_OK) return KOR_ERR_FAILED;
    if (const int error = read(code, bit); error != KOR_OK) return error;
    *status = transferring ? bit : bit != 1;
    return KOR_OK;
  });
}

}  // namespace

int MOVER_CALL KOR_SetRIOClockDivider(uint16_t divider, uint16_t set, uint16_t card) {
  return SetDivider(REQ_SET_RIO_CLOCK_DIVIDER, RemoteSet(set, card), divider);
}

int MOVER_CALL KOR_SetRIOUpdateRate(double rate, uint16_t set, uint16_t card) {
  return SetUpdateRate(REQ_SET_RIO_CLOCK_DIVIDER, RemoteSet(set, card), rate, kFullRate);
}

int MOVER_CALL KOR_EnableRIOSetControl(uint16_t set, uint16_t card) {
  Target target = RemoteSet(set, card);
  target.needsOpenCard = false;
  return Send(REQ_ENABLE_RIO_SET_CONTROL, target);
}

int MOVER_CALL KOR_DisableRIOSetControl(uint16_t set, uint16_t card) {
  return Send(REQ_DISABLE_RIO_SET_CONTROL, RemoteSet(set, card));
}

int MOVER_CALL KOR_EnableRIOSlaveControl(uint16_t set, uint16_t card) {
  return Send(REQ_ENABLE_RIO_SLAVE_CONTROL, RemoteSet(set, card));
}

int MOVER_CALL KOR_DisableRIOSlaveControl(uint16_t set, uint16_t card) {
  return Send(REQ_DISABLE_RIO_SLAVE_CONTROL, RemoteSet(set, card));
}

int MOVER_CALL KOR_GetRIOTransStatus(uint16_t* working, uint16_t set, uint16_t card) {
  return Get(REQ_GET_RIO_TRANS_STATUS, RemoteSet(set, card), working);
}

int MOVER_CALL KOR_GetRIOMasterStatus(uint16_t* working, uint16_t set, uint16_t card) {
  return GetPartnerStatus(REQ_GET_RIO_MASTER_STATUS, RemoteSet(set, card), working);
}

int MOVER_CALL KOR_GetRIOSlaveStatus(uint16_t* working, uint16_t set, uint16_t card) {
  return GetPartnerStatus(REQ_GET_RIO_SLAVE_STATUS, RemoteSet(set, card), working);
}

int MOVER_CALL KOR_GetRIOInputValue(uint16_t* value, uint16_t set, uint16_t port, uint16_t card) {
  return Get(REQ_GET_RIO_INPUT_VALUE, RemotePort(set, port, card), value);
}

int MOVER_CALL KOR_SetRIOInputValue(uint16_t value, uint16_t set, uint16_t port, uint16_t card) {
  return Set(REQ_SET_RIO_INPUT_VALUE, RemotePort(set, port, card), value);
}

int MOVER_CALL KOR_SetRIOOutputValue(uint16_t value, uint16_t set, uint16_t port, uint16_t card) {
  return Set(REQ_SET_RIO_OUTPUT_VALUE, RemotePort(set, port, card), value);
}

int MOVER_CALL KOR_GetRIOOutputValue(uint16_t* value, uint16_t set, uint16_t port, uint16_t card) {
  return Get(REQ_GET_RIO_OUTPUT_VALUE, RemotePort(set, port, card), value);
}

int MOVER_CALL KOR_SetRIOTriggerType(uint16_t type, uint16_t set, uint16_t port, uint16_t card) {
  return Set(REQ_SET_RIO_TRIGGER_TYPE, RemotePort(set, port, card), type, type <= VARNO_EDGE_BOTH);
}

int MOVER_CALL KOR_EnableRIOInputTrigger(uint16_t set, uint16_t port, uint16_t card) {
  return Send(REQ_ENABLE_RIO_INPUT_TRIGGER, RemotePort(set, port, card));
}

int MOVER_CALL KOR_DisableRIOInputTrigger(uint16_t set, uint16_t port, uint16_t card) {
  return Send(REQ_DISABLE_RIO_INPUT_TRIGGER, RemotePort(set, port, card));
}

int MOVER_CALL KOR_SetRIOTransError(uint16_t count, uint16_t set, uint16_t card) {
  return Set(REQ_SET_RIO_TRANS_ERROR, RemoteSet(set, card), std::min(count, kMostErrorCount),
             count <= kMostErrorCount + 1);
}

int MOVER_CALL KOR_EnableRIOTransTrigger(uint16_t set, uint16_t card) {
  return Send(REQ_ENABLE_RIO_TRANS_TRIGGER, RemoteSet(set, card));
}

int MOVER_CALL KOR_DisableRIOTransTrigger(uint16_t set, uint16_t card) {
  return Send(REQ_DISABLE_RIO_TRANS_TRIGGER, RemoteSet(set, card));
}
