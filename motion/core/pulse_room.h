// A motor's room for pulses, period by period, at a top speed that may be less than a pulse a period.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "motion/core/numeric.h"

namespace motion {

// Pulses that the output adds of its own (a jog's, a correction's) draw on it, and so does the motion they ride on. The
// room grows by the top speed each period, to one period's worth or a single pulse, and every pulse sent takes from
// it. So what draws on it keeps to the top speed over any run of periods, and a motor slower than a pulse a period gets
// a pulse every so many periods rather than one in each. Motion is held to the top speed by its planner, so the room
// is never spent much below nothing; it is kept from falling below a period's worth the other way.
class PulseRoom {
 public:
  // Opens a period of a motor that can take `topPulses` pulses in one: the whole pulses that it has room for.
  int32_t Open(double topPulses) {
    room_ = std::min(room_ + topPulses, Full(topPulses));
    return std::max(Truncate(room_), 0);
  }

  // `pulses` went out in the period just opened, either way.
  void Spend(int32_t pulses, double topPulses) {
    room_ = std::max(room_ - std::abs(static_cast<double>(pulses)), -Full(topPulses));
  }

 private:
  static double Full(double topPulses) { return std::max(topPulses, 1.0); }

  double room_ = std::numeric_limits<double>::infinity();  // a motor that has stood has all of it
};

}  // namespace motion
