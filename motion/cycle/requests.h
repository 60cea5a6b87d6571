// A card request is one operation on a card's modules, written down as a record, so that it can be carried out at once
// or handed to the tick.
#pragma once

#include "motion/core/dimensions.h"

namespace motion {

enum _CARD_REQUEST_CODE : uint8_t {
  REQ_SET_PGAIN = 1,
  REQ_RESET_MODULES = 3,
  REQ_SET_MAX_PULSE_SPEED = 4,
  REQ_SET_MAX_PULSE_ACC = 5,
  REQ_ENABLE_POS_READY = 6,
  REQ_DISABLE_POS_READY = 7,
  REQ_SET_SERVO_ON = 8,
  REQ_SET_SERVO_OFF = 9,

  // Encoders
  REQ_SET_ENC_FILTER_CLOCK = 16,
  REQ_SET_ENC_INPUT_RATE = 17,
  REQ_CLEAR_ENC_COUNTER = 18,
  REQ_SET_ENC_LATCH_TYPE = 19,
  REQ_SET_ENC_LATCH_SOURCE = 20,
  REQ_GET_ENC_LATCH_VALUE = 21,
  REQ_ENABLE_ENC_INDEX_TRIGGER = 22,
  REQ_DISABLE_ENC_INDEX_TRIGGER = 23,
  REQ_GET_ENC_INDEX_STATUS = 24,
  REQ_SET_ENC_COMP_VALUE = 25,
  REQ_ENABLE_ENC_COMP_TRIGGER = 26,
  REQ_DISABLE_ENC_COMP_TRIGGER = 27,
  REQ_SET_ENC_GEAR_RATE = 28,
  REQ_GET_ENC_MIRROR_OFFSET = 29,

  // Local inputs, timer and watchdog
  REQ_SET_LIO_TRIGGER_TYPE = 32,
  REQ_ENABLE_LIO_TRIGGER = 33,
  REQ_DISABLE_LIO_TRIGGER = 34,
  REQ_SET_TIMER = 35,
  REQ_ENABLE_TIMER = 36,
  REQ_DISABLE_TIMER = 37,
  REQ_ENABLE_TIMER_TRIGGER = 38,
  REQ_DISABLE_TIMER_TRIGGER = 39,
  REQ_SET_WATCH_DOG_TIMER = 40,
  REQ_SET_WATCH_DOG_RESET_PERIOD = 41,
  REQ_ENABLE_WATCH_DOG_TIMER = 42,
  REQ_DISABLE_WATCH_DOG_TIMER = 43,
  REQ_REFRESH_WATCH_DOG_TIMER = 44,
  REQ_GET_EMGC_STOP_STATUS = 45,

  // Analogue outputs
  REQ_SET_DAC_CLOCK_DIVIDER = 48,
  REQ_SET_DAC_OUTPUT = 49,
  REQ_SET_DAC_TRIGGER_OUTPUT = 50,
  REQ_SET_DAC_TRIGGER_SOURCE = 51,
  REQ_ENABLE_DAC_TRIGGER_MODE = 52,
  REQ_DISABLE_DAC_TRIGGER_MODE = 53,
  REQ_START_DAC_CONV = 54,
  REQ_STOP_DAC_CONV = 55,

  // Analogue inputs
  REQ_SET_ADC_CLOCK_DIVIDER = 64,
  REQ_SET_ADC_CONV_TYPE = 65,
  REQ_GET_ADC_CONV_TYPE = 66,
  REQ_SET_ADC_CONV_MODE = 67,
  REQ_GET_ADC_INPUT = 68,
  REQ_SET_ADC_SINGLE_CHANNEL = 69,
  REQ_GET_ADC_WORK_STATUS = 70,
  REQ_ENABLE_ADC_CONV_TRIGGER = 71,
  REQ_DISABLE_ADC_CONV_TRIGGER = 72,
  REQ_SET_ADC_TAG_CHANNEL = 73,
  REQ_ENABLE_ADC_TAG_TRIGGER = 74,
  REQ_DISABLE_ADC_TAG_TRIGGER = 75,
  REQ_SET_ADC_COMP_MASK = 76,
  REQ_SET_ADC_COMP_TYPE = 77,
  REQ_SET_ADC_COMP_VALUE = 78,
  REQ_GET_ADC_COMP_VALUE = 79,
  REQ_ENABLE_ADC_COMP_TRIGGER = 80,
  REQ_DISABLE_ADC_COMP_TRIGGER = 81,
  REQ_ENABLE_ADC_CONV_CHANNEL = 82,
  REQ_DISABLE_ADC_CONV_CHANNEL = 83,
  REQ_START_ADC_CONV = 84,
  REQ_STOP_ADC_CONV = 85,
  REQ_SET_ADC_INPUT = 86,

  // Remote I/O
  REQ_SET_RIO_CLOCK_DIVIDER = 96,
  REQ_ENABLE_RIO_SET_CONTROL = 97,
  REQ_DISABLE_RIO_SET_CONTROL = 98,
  REQ_ENABLE_RIO_SLAVE_CONTROL = 99,
  REQ_DISABLE_RIO_SLAVE_CONTROL = 100,
  REQ_GET_RIO_TRANS_STATUS = 101,
  REQ_GET_RIO_MASTER_STATUS = 102,
  REQ_GET_RIO_SLAVE_STATUS = 103,
  REQ_GET_RIO_INPUT_VALUE = 104,
  REQ_SET_RIO_OUTPUT_VALUE = 105,
  REQ_SET_RIO_TRANS_ERROR = 106,
  REQ_SET_RIO_TRIGGER_TYPE = 107,
  REQ_ENABLE_RIO_INPUT_TRIGGER = 108,
  REQ_DISABLE_RIO_INPUT_TRIGGER = 109,
  REQ_ENABLE_RIO_TRANS_TRIGGER = 110,
  REQ_DISABLE_RIO_TRANS_TRIGGER = 111,
  REQ_SET_RIO_INPUT_VALUE = 112,
  REQ_GET_RIO_OUTPUT_VALUE = 113,

  // Position loop
  REQ_GET_ERROR_COUNT = 114,
};

// Each code uses the fields that its operation needs.
struct CardRequest {
  _CARD_REQUEST_CODE code;
  uint16_t card = 0;
  uint16_t unit = 0;  // the channel, the local input or the remote set
  uint16_t port = 0;  // of a remote set
  uint32_t value = 0;
  double analogue = 0;  // volts, or a gear rate
  // Where a reading goes, which a failure leaves alone. For the pulse limits a PerChannelOfCard<uint32_t>, and for the
  // error counters a PerChannelOfCard<int32_t*>.
  void* data = nullptr;
};

template <class T>
using PerChannelOfCard = std::array<T, kChannels>;

// Under the system lock; the card and the unit are in range. False when the operation fails.
bool ExecuteCardRequest(const CardRequest& request);

}  // namespace motion
