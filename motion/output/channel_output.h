// The output stage's books for each card channel, and its settings for the whole system.
#pragma once

#include <optional>

#include "motion/card/readings.h"

namespace motion {

inline constexpr uint32_t kMostPulseLimit = 1'000'000;
inline constexpr int32_t kWholeFifo = kFifoDepth;  // commands

// What each command in a channel's FIFO carries beyond its pulses: its share of compensation, and the spindle voltage
// that belongs to its speed. The card takes the oldest command each period, so the stock that it reports tells which
// have reached the motor.
class CommandsInFlight {
 public:
  struct Command {
    int32_t correction = 0;
    float volts = 0;
  };

  void Push(const Command& command);
  // The card now holds `stock` commands, the newest: the others have left it. Returns the newest of those that have
  // left since the last call, or none.
  std::optional<Command> KeepNewest(int32_t stock);
  void Clear() { *this = {}; }

  // Of the commands that are held.
  int32_t HeldCorrection() const { return heldCorrection_; }

 private:
  const Command& FromNewest(int32_t age) const { return ring_[(next_ + kWholeFifo - 1 - age) % kWholeFifo]; }

  std::array<Command, kWholeFifo> ring_{};
  int32_t next_ = 0;  // where the next command goes
  int32_t held_ = 0;
  int32_t heldCorrection_ = 0;
};

// Written by the tick and by the exports that flush or define positions; guarded by the system lock.
struct ChannelOutput {
  // With the motor's sign, without compensation:
  int64_t position = 0;  // the sum of the pulses sent
  int64_t planned = 0;   // the same before smoothing; absolute targets are measured against it

  // With the axis's sign:
  double commanded = 0;        // the last target in pulses, fraction included
  double commandedStep = 0;    // how far that lay from the one before
  double commandedTravel = 0;  // the sum of the steps that were sent, which defining a position does not disturb
  int32_t lastSent = 0;        // the last tick's pulses, compensation included
  int32_t correction = 0;      // the compensation that has been sent in all

  CommandsInFlight inFlight;  // card mode only: simulation and silent dry runs count their pulses as they send them
  float volts = 0;            // the spindle voltage of the command that the motor is carrying out; 0 while it stands

  int32_t stock = 0;                          // commands in the card's FIFO
  const _COMP_PARAM* compensation = nullptr;  // the table in force
  uint32_t maxPulseSpeed = kMostPulseLimit;
  uint32_t maxPulseAcc = kMostPulseLimit;
  ChannelSwitches latched;    // as they were when one of them stopped the group
  bool accessFailed = false;  // see NoteAccess

  // The part of the compensation that has reached the motor, and so the pulse counter.
  int32_t AppliedCorrection() const { return correction - inFlight.HeldCorrection(); }

  // Takes `motorPosition` as the place where the channel stands, with nothing on its way.
  void StandAt(int64_t motorPosition, int motorSign) {
    position = planned = motorPosition;
    commanded = static_cast<double>(motorPosition * motorSign);
    commandedStep = 0;
  }
};

inline constexpr int32_t kCardStockThreshold = 60;
// Where commands are only counted, in simulation and in a silent dry run: one a tick keeps real time.
inline constexpr int32_t kCountedStockThreshold = 1;
inline constexpr int32_t kMostStockThreshold = 63;

// Written by the exports and by the kernel's mode switches; guarded by the system lock.
struct OutputSettings {
  int32_t stockThreshold = kCardStockThreshold;   // nothing is sent while the FIFO holds this many commands
  std::optional<uint32_t> limitSwitchCheck;       // KOR_LIMIT
  std::optional<int32_t> stockBeforeSteadyModes;  // while a group runs at constant velocity or threads
};

inline constinit PerChannel<ChannelOutput> gOutputs{};
inline constinit OutputSettings gOutputSettings;

inline int32_t StoreMaxPulseStock(int32_t count) {
  return gOutputSettings.stockThreshold = std::clamp(count, 1, kMostStockThreshold);
}

// For the result of a driver call without which the channel's books, or what it outputs, would be wrong. A failure is
// noted, and the tick then stops the channel's group with an error. Returns `done`.
bool NoteAccess(int card, int channel, bool done);

// These three reach the card in card mode only.

// Queues one tick's pulses, given with the axis's sign, and counts them in the stock. False when they were not taken.
bool SendChannelPulses(int card, int channel, int32_t pulses, const CommandsInFlight::Command& carried = {});
// Empties the channel's FIFO. The compensation that the commands carried is no longer booked as sent.
void EraseChannelStock(int card, int channel);
// Clears the pulse counter and the encoder counter, and makes the channel's position 0.
void ZeroChannel(int card, int channel);

// Reads the stock from the card, and with it what the motor is now doing; in simulation, lets one command leave. False
// when the card is gone, and so nothing that has just been read from it is true.
bool UpdateChannelStock(int card, int channel);

}  // namespace motion
