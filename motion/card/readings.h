// What the tick has last read from the cards, and the offsets that turn the chip's counters into positions.
#pragma once

#include "motion/core/dimensions.h"
#include "motion/core/numeric.h"

namespace motion {

// All counts have the motor's sign. Written by the tick and by the exports that define positions; guarded by the
// system lock. The tick refreshes the counts of the channels that are axes of a group.
struct ChannelCounters {
  double gearRate = 1;  // scales the encoder's counts
  int32_t encoderOffset = 0;
  int32_t outputOffset = 0;
  int32_t outputCount = 0;    // the chip's pulse counter; in simulation and in a dry run, the pulses that were due
  int32_t rawEncoder = 0;     // the chip's encoder count
  int32_t encoder = 0;        // that count times the gear rate
  int32_t encoderStep = 0;    // by how much that changed in the last tick
  int64_t encoderTravel = 0;  // the sum of those steps, which clearing a counter does not disturb

  int32_t Scale(int32_t raw) const { return gearRate == 1 ? raw : Truncate(raw * gearRate); }
  int32_t OutputPosition() const { return Wrap(int64_t{outputCount} + outputOffset); }
  int32_t EncoderPosition() const { return Wrap(int64_t{encoder} + encoderOffset); }
};

// True means active, whatever the level.
struct ChannelSwitches {
  bool plusLimit = false, minusLimit = false;
  bool homeSensor = false;  // sampled only where the bus's readers use the cache
};

// Written by the tick; guarded by the system lock. All clear in simulation.
struct CardInputs {
  bool emergencyStop = false;
  uint32_t localInputs = 0;
  std::array<ChannelSwitches, kChannels> switches{};
};

inline constinit PerChannel<ChannelCounters> gCounters{};
inline constinit std::array<CardInputs, kCards> gCardInputs{};

// Card mode only. A reading that fails leaves the last one in place.
void SampleEmergencyStop(uint16_t card);
void SampleSwitches(uint16_t card);

}  // namespace motion
