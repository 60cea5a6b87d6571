// What each of the twenty home modes does. A mode is a route of up to three legs, and a few facts for the final pass.
#pragma once

#include <array>
#include <span>

namespace motion::homing {

// What a leg travels to.
enum class Phase {
  kNone,
  kToSensor,
  kOffSensor,  // to the sensor's far edge; an axis that is not on the sensor finds it first
  kToLimit,    // the switch ahead: the one behind is only being left
  kOffLimit,
  kToIndex,  // the channel's, and its mirror's
};

struct Pace {
  int heading;  // +1 in the home direction, -1 against it
  bool slow;    // at the second speed
};

// What the axis does at the end of a leg.
enum class Arrival {
  kPass,  // goes straight on with the next leg
  kStop,  // along the ramp
  kHalt,  // dead
};

struct Leg {
  Phase phase;
  Pace pace;
  Arrival arrival;
};

// How a mode makes sure that it meets the sensor from the right side.
enum class Detour {
  kNever,
  kAtLimit,            // a limit switch on the way shows that the sensor lies behind
  kAtLimitOrOnSensor,  // and an axis that starts on the sensor goes by way of the limit switch too
};

// The search of the final pass, which goes slowly in the index direction.
enum class Search { kNone, kOffSensor, kOffSensorToIndex };

// The place from which the home offset is measured.
enum class Reference { kStandstill, kIndex };

struct HomeMode {
  std::array<Leg, 3> legs;
  Detour detour = Detour::kNever;
  Reference reference = Reference::kStandstill;
  Search search = Search::kNone;

  std::span<const Leg> Route() const;
  bool UsesIndex() const;
  // Whether the route seeks the index from the very start, or from a switch and counting the pulses on its way.
  bool StartsWithIndex() const { return legs.front().phase == Phase::kToIndex; }
  bool CountsIndex() const { return !StartsWithIndex() && Route().back().phase == Phase::kToIndex; }
};

const HomeMode& GetHomeMode(int mode);

// To the limit switch, and back until the sensor lies ahead again. The mode's own route then starts over.
std::span<const Leg> DetourRoute();

}  // namespace motion::homing
