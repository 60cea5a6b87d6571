// The nine encoder inputs, in three groups of a page each: counters, latches and comparators.
#pragma once

#include "virtualcard/chip/basics.h"
#include "virtualcard/chip/machine.h"

namespace virtualcard {

class Encoders {
 public:
  static constexpr int kGroups = 3;

  using Moves = std::array<int64_t, kEncoderChannels>;

  struct Counted {
    Moves counts{};
    uint32_t compareHits = 0;  // by channel
  };

  uint16_t Read(int group, int offset, const Machine& machine);
  void Write(int group, int offset, uint16_t value);

  // The machine's encoders are about to make these moves, all at once and each at a steady speed.
  Counted Count(const Moves& moves, const Machine& machine);
  // Fires trigger sources other than an index.
  void Trigger(uint32_t sources);

  // The control word serves all groups, and stays.
  void ResetGroup(int group);

  std::array<Flags, kGroups> flags;

 private:
  struct Channel {
    uint32_t count = 0, latch = 0, compare = 0;
    WordHold countHold, latchHold;
    uint16_t input = 0, trigger = 0;
    bool latched = false;  // since the trigger word was written

    void Latch(uint32_t value);
  };
  using Crossings = std::array<std::optional<IndexCrossings>, kEncoderChannels>;

  static void LatchAtIndex(Channel& channel, int64_t counts, const Moves& moves, const Crossings& crossings);
  uint16_t Status(int group, const Machine& machine);
  void Raise(int channel, int firstFlag);

  std::array<Channel, kEncoderChannels> channels_;
  std::array<uint16_t, kGroups> interruptsEnabled_{};
  uint16_t control_ = 0;
};

}  // namespace virtualcard
