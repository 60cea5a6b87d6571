// The geometry of index pulses, and the wiring of the switches to the card's inputs.
#include "virtualcard/chip/machine.h"

#include <cstdlib>

namespace virtualcard {
namespace {

// The LDI inputs are the plus limits, then the minus limits, then the first four home sensors.
constexpr int kHomeSensorsOnLdi = 4;
constexpr int kFirstHomeSensorDfi = 9;
constexpr int kEmergencyStopDfi = 11;

}  // namespace

bool Encoder::IsOnIndex() const {
  if (!index) return false;
  return index->spacing == 0 ? position == index->first : (position - index->first) % index->spacing == 0;
}

std::optional<IndexCrossings> Encoder::Crossings(int64_t move) const {
  if (!index || move == 0) return std::nullopt;
  const int64_t length = std::abs(move);
  const int64_t spacing = std::abs(index->spacing);
  int64_t ahead = move > 0 ? index->first - position : position - index->first;
  if (spacing != 0) {
    ahead %= spacing;
    if (ahead <= 0) ahead += spacing;
  }
  if (ahead <= 0 || ahead > length) return std::nullopt;
  return IndexCrossings{ahead, spacing == 0 ? ahead : length - (length - ahead) % spacing};
}

uint32_t Machine::Ldi() const {
  uint32_t bits = otherLdi;
  for (int axis = 0; axis < wiredAxes; ++axis) {
    const Motor& motor = motors[axis];
    bits |= BitIf(motor.position >= motor.plusLimit, axis);
    bits |= BitIf(motor.position <= motor.minusLimit, wiredAxes + axis);
    if (axis < kHomeSensorsOnLdi) bits |= BitIf(motor.IsHome(), 2 * wiredAxes + axis);
  }
  return bits;
}

uint32_t Machine::Dfi() const {
  uint32_t bits = otherDfi | BitIf(emergencyStop, kEmergencyStopDfi);
  for (int axis = kHomeSensorsOnLdi; axis < kAxes; ++axis) {
    bits |= BitIf(motors[axis].IsHome(), kFirstHomeSensorDfi + axis - kHomeSensorsOnLdi);
  }
  return bits;
}

}  // namespace virtualcard
