// All that is wired to one card: motors, encoders, switches and the other inputs. No reset of the chip touches it.
#pragma once

#include <optional>

#include "virtualcard/chip/basics.h"

namespace virtualcard {

// Where on a move the encoder meets its first and its last index, in counts from the start of the move.
struct IndexCrossings {
  int64_t first, last;
};

struct Encoder {
  struct Index {
    int64_t first, spacing;  // a spacing of 0 is a single index
  };

  int64_t position = 0;
  std::optional<Index> index;

  bool IsOnIndex() const;
  // The position that the move starts from does not count; the one it ends on does.
  std::optional<IndexCrossings> Crossings(int64_t move) const;
};

struct Motor {
  static constexpr int64_t kFar = std::numeric_limits<int64_t>::max();

  int64_t position = 0;
  int64_t homeFrom = kFar, homeTo = -kFar;
  int64_t minusLimit = -kFar, plusLimit = kFar;

  bool IsHome() const { return position >= homeFrom && position <= homeTo; }
};

struct RemoteSlaves {
  RemoteWords inputs{};
  int failure = 0;  // a VCARD_REMOTE value
};

struct Machine {
  explicit Machine(int axes) : wiredAxes(axes) {}

  int wiredAxes;  // 4 or 6: decides which inputs the switches are on
  std::array<Motor, kAxes> motors;
  std::array<Encoder, kEncoderChannels> encoders;
  bool emergencyStop = false;
  uint32_t otherLdi = 0, otherDfi = 0;
  std::array<double, kAnalogChannels> volts{};
  std::array<RemoteSlaves, kRemoteSets> remote;

  uint32_t Ldi() const;
  uint32_t Dfi() const;
};

}  // namespace virtualcard
