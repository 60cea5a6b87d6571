// The parameter row of each card channel: its mechanics, its encoder and how it homes. The rows keep their values for
// the life of the library, across every init and close.
#pragma once

#include <cstddef>

#include "motion/core/dimensions.h"

namespace motion {

struct MachinePart {
  int32_t maxRpm = 200;
  int32_t pulsesPerRev = 200;
  double pitch = 1;  // negative for a reversed motor
  double gearRatio = 1;
  uint32_t controlMode = KOR_CONTROL_PULSE;
  uint32_t pulseFormat = 0;
  int32_t pulseWidth = 100;
  alignas(8) double positiveLimit = 1e100;
  double negativeLimit = -1e100;
  uint32_t positiveSwitch = KOR_SWITCH_UNUSED;
  uint32_t negativeSwitch = KOR_SWITCH_UNUSED;

  double PulsesPerUnit() const { return pulsesPerRev * gearRatio / pitch; }
  double TopSpeed() const;  // units/s
  // The pulses that a period of `period` ms carries at the top speed, fraction included.
  double PulsesPerPeriod(double period) const;
};

struct EncoderPart {
  uint32_t type = 0;
  uint32_t rate = 4;
  uint32_t invertA = 0, invertB = 0, invertC = 0, swapAB = 0;
};

inline constexpr int kHomeModes = 20;

// The fields are those of _HOME_CONFIG_EX, but the directions are +1 or -1.
struct HomePart {
  int32_t mode = 3;
  int32_t direction = 1;
  int32_t indexDirection = 1;
  uint32_t sensorLevel = 0;
  int32_t indexCount = 0;
  alignas(8) double accTime = 300;
  double decTime = 300;
  double firstSpeed = 1, secondSpeed = 1;
  double offset = 0;
  double settleTime = 500, settleWait = 1000, settleBudget = 2000;
  uint16_t settleTolerance = 2, correctionTolerance = 4;
};

// Written by the parameter exports and by ApplyAxisParams; guarded by the system lock.
struct _AXIS_PARAM {
  MachinePart machine;
  EncoderPart encoder;
  HomePart home;
  double factor = 0;  // the signed pulses per unit that are in force; 0 for a channel that the system does not have

  // What turns pulses in the axis's direction into pulses of the motor, and back.
  int MotorSign() const { return factor > 0 ? 1 : -1; }
};

static_assert(sizeof(_AXIS_PARAM) == 192 && offsetof(_AXIS_PARAM, encoder) == 64 && offsetof(_AXIS_PARAM, home) == 88);

// A seventh row serves the extra encoder channel of a 6-axis card.
inline constexpr int kRowsPerCard = kChannels + 1;
inline constinit std::array<std::array<_AXIS_PARAM, kRowsPerCard>, kCards> gAxisRows;

inline const MachinePart& GetAxisMacParam(int card, int channel) { return gAxisRows[card][channel].machine; }
inline const EncoderPart& GetAxisEncoderConfig(int card, int channel) { return gAxisRows[card][channel].encoder; }
inline const HomePart& GetAxisHomeConfig(int card, int channel) { return gAxisRows[card][channel].home; }
inline double GetAxisConvFactor(int card, int channel) { return gAxisRows[card][channel].factor; }

// The control mode that each channel's card was last programmed with: a row's new mode waits for the next update.
// Written by ApplyAxisParams; guarded by the system lock.
inline constinit PerChannel<uint32_t> gControlModesInForce{};

// Whether the position loop owns the channel's analogue output.
inline bool IsClosedLoop(int card, int channel) {
  return gControlModesInForce[card][channel] == KOR_CONTROL_CLOSED_LOOP;
}

// Whether a home mode has a slow travel, and so needs a second speed.
bool UsesSecondSpeed(int homeMode);

// Each stores one part of a row if all its values are sound. The caller has checked card and channel.
bool StoreMacParam(int card, int channel, const MachinePart& machine);
bool StoreEncoderConfig(int card, int channel, const EncoderPart& encoder);
bool StoreHomeConfig(int card, int channel, const HomePart& home);

}  // namespace motion
