// The encoder inputs: nine counters in three groups, each with a latch, a comparator and an index input.
#include "driver/access.h"

using namespace driver;
using namespace driver::reg::enc;

// ---- Counting ----

int CHIPWAY_CALL VARNO_ENC_GetValue(uint16_t channel, int32_t* count, uint16_t card) {
  return channel < kEncoderChannels && ReadCounter(card, Count(channel), count);
}

int CHIPWAY_CALL VARNO_ENC_ClearCounter(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && StrobeBit(card, Clear(channel));
}

int CHIPWAY_CALL VARNO_ENC_GetIndexStatus(uint16_t channel, int16_t* status, uint16_t card) {
  return channel < kEncoderChannels && ReadField(card, IndexStatus(channel), status);
}

int CHIPWAY_CALL VARNO_ENC_SetFilterClock(uint16_t divider, uint16_t card) {
  return SetShadowField(card, kFilterClock, divider);
}

int CHIPWAY_CALL VARNO_ENC_StartInput(uint16_t card) { return SetShadowField(card, kStart, 1); }

int CHIPWAY_CALL VARNO_ENC_StopInput(uint16_t card) { return SetShadowField(card, kStart, 0); }

// ---- Input lines ----

int CHIPWAY_CALL VARNO_ENC_SetInputRate(uint16_t channel, uint16_t rate, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, Rate(channel), rate);
}

int CHIPWAY_CALL VARNO_ENC_GetInputRate(uint16_t channel, int16_t* rate, uint16_t card) {
  return channel < kEncoderChannels && GetShadowField(card, Rate(channel), rate);
}

int CHIPWAY_CALL VARNO_ENC_SetInputType(uint16_t channel, uint16_t type, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, Type(channel), type);
}

int CHIPWAY_CALL VARNO_ENC_GetInputType(uint16_t channel, int16_t* type, uint16_t card) {
  return channel < kEncoderChannels && GetShadowField(card, Type(channel), type);
}

int CHIPWAY_CALL VARNO_ENC_EnableInAInverse(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, InverseA(channel), 1);
}

int CHIPWAY_CALL VARNO_ENC_DisableInAInverse(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, InverseA(channel), 0);
}

int CHIPWAY_CALL VARNO_ENC_EnableInBInverse(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, InverseB(channel), 1);
}

int CHIPWAY_CALL VARNO_ENC_DisableInBInverse(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, InverseB(channel), 0);
}

int CHIPWAY_CALL VARNO_ENC_EnableInCInverse(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, InverseC(channel), 1);
}

int CHIPWAY_CALL VARNO_ENC_DisableInCInverse(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, InverseC(channel), 0);
}

int CHIPWAY_CALL VARNO_ENC_EnableInABSwap(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, Swap(channel), 1);
}

int CHIPWAY_CALL VARNO_ENC_DisableInABSwap(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, Swap(channel), 0);
}

// ---- Latch, comparator and interrupts ----

int CHIPWAY_CALL VARNO_ENC_GetLatchValue(uint16_t channel, int32_t* count, uint16_t card) {
  return channel < kEncoderChannels && ReadCounter(card, Latch(channel), count);
}

int CHIPWAY_CALL VARNO_ENC_SetTrigMode(uint16_t channel, uint16_t mode, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, TriggerMode(channel), mode);
}

int CHIPWAY_CALL VARNO_ENC_SetTrigSource(uint16_t channel, uint16_t source, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, TriggerSource(channel), source);
}

int CHIPWAY_CALL VARNO_ENC_SetCompValue(uint16_t channel, int32_t count, uint16_t card) {
  return channel < kEncoderChannels && WriteLongRegister(card, Compare(channel), count);
}

int CHIPWAY_CALL VARNO_ENC_EnableCompInt(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, CompareInterrupt(channel), 1);
}

int CHIPWAY_CALL VARNO_ENC_DisableCompInt(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, CompareInterrupt(channel), 0);
}

int CHIPWAY_CALL VARNO_ENC_EnableIndexInt(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, IndexInterrupt(channel), 1);
}

int CHIPWAY_CALL VARNO_ENC_DisableIndexInt(uint16_t channel, uint16_t card) {
  return channel < kEncoderChannels && SetShadowField(card, IndexInterrupt(channel), 0);
}
