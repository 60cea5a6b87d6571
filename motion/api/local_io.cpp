// The wrappers of the local inputs and outputs, the timer and the watchdog.
#include "motion/api/wrapper.h"
#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/card/readings.h"

using namespace motion;
using namespace motion::wrapper;

namespace {

constexpr uint32_t kMostTimerCount = 0xFFFFFF;

}  // namespace

int MOVER_CALL KOR_SetServoOn(uint16_t channel, uint16_t card) {
  return Send(REQ_SET_SERVO_ON, ValidChannel(channel, card));
}

int MOVER_CALL KOR_SetServoOff(uint16_t channel, uint16_t card) {
  return Send(REQ_SET_SERVO_OFF, ValidChannel(channel, card));
}

int MOVER_CALL KOR_EnablePosReady(uint16_t card) { return Send(REQ_ENABLE_POS_READY, ValidCard(card)); }

int MOVER_CALL KOR_DisablePosReady(uint16_t card) { return Send(REQ_DISABLE_POS_READY, ValidCard(card)); }

int MOVER_CALL KOR_GetEmgcStopStatus(uint16_t* pressed, uint16_t card) {
  return WithTarget(ValidCard(card), pressed != nullptr, [&] {
    const CardInputs& sampled = gCardInputs[card];
    const auto take = [&](uint16_t* now) { return ReadEmergencyStop(card, now); };
    return ResultOf(ReadSampleOrCard<uint16_t>(card, pressed, sampled.emergencyStop, sampled.emergencyStopRead, take));
  });
}

int MOVER_CALL KOR_GetLDIInputStatus(uint32_t* inputs, uint16_t card) {
  return WithTarget(OpenedCard(card), inputs != nullptr, [&] {
    const CardInputs& sampled = gCardInputs[card];
    const auto take = [&](uint32_t* now) { return GetCardLdiInput(now, card); };
    return ResultOf(ReadFromCard(card, inputs, sampled.localInputs, sampled.switchesRead, take));
  });
}

int MOVER_CALL KOR_GetHomeSensorStatus(uint16_t* active, uint16_t channel, uint16_t card) {
  return WithTarget(AnyChannel(channel, card), active != nullptr, [&] {
    const CardInputs& sampled = gCardInputs[card];
    const auto take = [&](uint16_t* now) { return GetCardHomeSensor(channel, now, card); };
    return ResultOf(
        ReadFromCard<uint16_t>(card, active, sampled.switches[channel].homeSensor, sampled.switchesRead, take));
  });
}

int MOVER_CALL KOR_SetLIOTriggerType(uint16_t type, uint16_t input, uint16_t card) {
  return Set(REQ_SET_LIO_TRIGGER_TYPE, LocalInput(input, card), type, type <= VARNO_EDGE_BOTH);
}

int MOVER_CALL KOR_EnableLIOTrigger(uint16_t input, uint16_t card) {
  return Send(REQ_ENABLE_LIO_TRIGGER, LocalInput(input, card));
}

int MOVER_CALL KOR_DisableLIOTrigger(uint16_t input, uint16_t card) {
  return Send(REQ_DISABLE_LIO_TRIGGER, LocalInput(input, card));
}

int MOVER_CALL KOR_SetTimer(uint32_t cycles, uint16_t card) {
  return Set(REQ_SET_TIMER, AnyCard(card), cycles, cycles <= kMostTimerCount);
}

int MOVER_CALL KOR_EnableTimer(uint16_t card) { return Send(REQ_ENABLE_TIMER, ValidCard(card)); }

int MOVER_CALL KOR_DisableTimer(uint16_t card) { return Send(REQ_DISABLE_TIMER, ValidCard(card)); }

int MOVER_CALL KOR_EnableTimerTrigger(uint16_t card) { return Send(REQ_ENABLE_TIMER_TRIGGER, ValidCard(card)); }

int MOVER_CALL KOR_DisableTimerTrigger(uint16_t card) { return Send(REQ_DISABLE_TIMER_TRIGGER, ValidCard(card)); }

int MOVER_CALL KOR_SetWatchDogTimer(uint16_t periods, uint16_t card) {
  return Set(REQ_SET_WATCH_DOG_TIMER, ValidCard(card), periods);
}

int MOVER_CALL KOR_SetWatchDogResetPeriod(uint32_t cycles, uint16_t card) {
  return Set(REQ_SET_WATCH_DOG_RESET_PERIOD, ValidCard(card), cycles);
}

int MOVER_CALL KOR_EnableWatchDogTimer(uint16_t card) { return Send(REQ_ENABLE_WATCH_DOG_TIMER, ValidCard(card)); }

int MOVER_CALL KOR_DisableWatchDogTimer(uint16_t card) { return Send(REQ_DISABLE_WATCH_DOG_TIMER, OpenedCard(card)); }

int MOVER_CALL KOR_RefreshWatchDogTimer(uint16_t card) { return Send(REQ_REFRESH_WATCH_DOG_TIMER, ValidCard(card)); }
