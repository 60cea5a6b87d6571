#include "motion/core/axis_param.h"

#include "motion/core/numeric.h"

namespace motion {
namespace {

constexpr uint32_t kLastPulseFormat = 3;
constexpr uint32_t kLastEncoderType = 3;

bool IsSound(const MachinePart& m) {
  return AreFinite(m.pitch, m.gearRatio, m.positiveLimit, m.negativeLimit) && m.maxRpm >= 1 && m.pulsesPerRev >= 1 &&
         m.gearRatio > 0 && std::isnormal(m.PulsesPerUnit()) && std::isnormal(m.TopSpeed()) &&
         m.controlMode <= KOR_CONTROL_CLOSED_LOOP && m.pulseFormat <= kLastPulseFormat && m.pulseWidth >= 1 &&
         m.positiveLimit >= 0 && m.negativeLimit <= 0 && m.positiveSwitch <= KOR_SWITCH_UNUSED &&
         m.negativeSwitch <= KOR_SWITCH_UNUSED;
}

bool IsSound(const EncoderPart& e) {
  return e.type <= kLastEncoderType && (e.rate == 1 || e.rate == 2 || e.rate == 4) &&
         (e.invertA | e.invertB | e.invertC | e.swapAB) <= 1;
}

bool IsSound(const HomePart& h) {
  return AreFinite(h.accTime, h.decTime, h.firstSpeed, h.secondSpeed, h.offset, h.settleTime, h.settleWait,
                   h.settleBudget) &&
         h.mode >= 0 && h.mode < kHomeModes && std::abs(h.direction) == 1 && std::abs(h.indexDirection) == 1 &&
         h.sensorLevel <= 1 && h.indexCount >= 0 && h.accTime > 0 && h.decTime > 0 && h.firstSpeed > 0 &&
         (UsesSecondSpeed(h.mode) ? h.secondSpeed > 0 : h.secondSpeed >= 0);
}

template <class Part>
bool StoreIfSound(Part& stored, const Part& part) {
  if (!IsSound(part)) return false;
  stored = part;
  return true;
}

}  // namespace

double MachinePart::TopSpeed() const { return std::abs(pitch) * maxRpm / (gearRatio * kSecondsPerMinute); }

double MachinePart::PulsesPerPeriod(double period) const {
  const double pulsesPerMinute = static_cast<double>(pulsesPerRev) * maxRpm;
  return period * pulsesPerMinute / kSecondsPerMinute / kMsPerSecond;
}

bool UsesSecondSpeed(int homeMode) {
  constexpr std::array kSingleSpeedModes = {1, 3, 6, 8, 9, 11, 17};
  return std::ranges::count(kSingleSpeedModes, homeMode) == 0;
}

bool StoreMacParam(int card, int channel, const MachinePart& machine) {
  return StoreIfSound(gAxisRows[card][channel].machine, machine);
}

bool StoreEncoderConfig(int card, int channel, const EncoderPart& encoder) {
  return StoreIfSound(gAxisRows[card][channel].encoder, encoder);
}

bool StoreHomeConfig(int card, int channel, const HomePart& home) {
  return StoreIfSound(gAxisRows[card][channel].home, home);
}

}  // namespace motion
