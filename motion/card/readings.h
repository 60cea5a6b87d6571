// What the tick has last read from the cards, and the offsets that turn the chip's counters into positions.
#pragma once

#include <chrono>
#include <optional>

#include "motion/card/bus.h"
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
  bool read = true;           // the tick's last reading of the counters, and of the FIFO's stock with them, succeeded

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
  bool answered = true;  // at the tick's probe; see ProbeCard
  bool gone = false;     // the last probe that could be read found all ones
  bool tripped = false;  // its watchdog has reset its modules, and nothing that they held is true until the next init
  std::chrono::steady_clock::time_point probed{};      // by the computer's clock
  bool emergencyStopRead = true, switchesRead = true;  // the last sample of each could be taken
  bool emergencyStop = false;
  uint32_t localInputs = 0;
  std::array<ChannelSwitches, kChannels> switches{};
};

inline constinit PerChannel<ChannelCounters> gCounters{};
inline constinit std::array<CardInputs, kCards> gCardInputs{};

inline constexpr int16_t kFifoDepth = 64;  // commands; a card that is gone reads all ones, which is more

// Card mode only. A reading that fails leaves the last one in place, and says so.
void SampleEmergencyStop(uint16_t card);
void SampleSwitches(uint16_t card);

// A FIFO's stock as the card gives it now; none when it cannot be read, or reads more than a FIFO holds, as a card
// that is gone does.
std::optional<int16_t> ReadStock(uint16_t card, uint16_t channel);
// Whether the card answers now: its first FIFO's stock can be read.
inline bool DoesCardAnswer(uint16_t card) { return ReadStock(card, 0).has_value(); }
// The tick's first access of each card, tried twice. What the tick samples from a card that does not answer is not
// true, and is not taken. Returns whether the card is back: it answers after it had been gone, and so may have lost its
// power, which resets every module and switches every drive off without a word.
bool ProbeCard(uint16_t card);

// Whether the tick's samples of the card are current: the tick runs, the card answered its probe, and no period has
// ended that the tick has not sampled. A tick that is due by the computer's clock is taken at its word. Of one that is
// late the first card, whose interrupt drives it, is asked: an interrupt that waits undelivered, or a card that cannot
// be read, shows a period that the samples miss. A card whose clock stands shows none. Always true in simulation.
bool IsSampleCurrent(uint16_t card);

// Whether the card answers now, after a reading has been taken from it. Always true in simulation.
bool IsTakenReadingTrue(uint16_t card);

// The tick's sample while it is current and was `sampleRead`, or else what `take(T*)` reads from the card now: a tick
// that is merely late leaves a sample a period old, which the card itself can replace. Stores the reading and returns
// true when it is true; otherwise leaves the place alone, as the reading tells nothing about the machine.
template <class T, class Take>
bool ReadSampleOrCard(uint16_t card, T* place, T sample, bool sampleRead, Take take) {
  if (!(sampleRead && IsSampleCurrent(card)) && !(take(&sample) && IsTakenReadingTrue(card))) return false;
  *place = sample;
  return true;
}

// The same where the bus's readers use the tick's sample; elsewhere always what the card says now.
template <class T, class Take>
bool ReadFromCard(uint16_t card, T* place, T sample, bool sampleRead, Take take) {
  return ReadSampleOrCard(card, place, sample, kBus.readersUseCache && sampleRead, take);
}

// What the card's emergency-stop input and limit switches say now.
bool ReadEmergencyStop(uint16_t card, uint16_t* pressed);
bool ReadLimitSwitches(uint16_t card, uint16_t channel, ChannelSwitches* switches);

// A sample of the tick, whatever the bus.
template <class T>
bool ReadSample(uint16_t card, T* place, T sample, bool sampleRead) {
  if (!sampleRead || !IsSampleCurrent(card)) return false;
  *place = sample;
  return true;
}

}  // namespace motion
