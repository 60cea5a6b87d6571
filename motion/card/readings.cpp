#include "motion/card/readings.h"

#include "motion/card/access.h"
#include "motion/card/bus.h"
#include "motion/core/axis_param.h"
#include "motion/core/system.h"

namespace motion {
namespace {

bool IsSwitchActive(uint32_t inputs, int bit, uint32_t mode) {
  const bool high = (inputs >> bit & 1) != 0;
  return mode == (high ? KOR_SWITCH_ACTIVE_HIGH : KOR_SWITCH_ACTIVE_LOW);
}

// The limit switches of a channel in the card's local inputs, by the levels that its row names as active.
void TakeLimitSwitches(uint32_t inputs, uint16_t card, int channel, ChannelSwitches& switches) {
  const int axes = GetCardAxisCount(card);
  if (channel >= axes) return;  // a channel that the card lacks has no switches
  const MachinePart& machine = GetAxisMacParam(card, channel);
  switches.plusLimit = IsSwitchActive(inputs, channel, machine.positiveSwitch);
  switches.minusLimit = IsSwitchActive(inputs, axes + channel, machine.negativeSwitch);
}

}  // namespace

bool ReadEmergencyStop(uint16_t card, uint16_t* pressed) {
  int16_t level = 0;
  if (!VARNO_LIO_GetEmgcStopStatus(&level, card)) return false;
  *pressed = level != 0;
  return true;
}

bool ReadLimitSwitches(uint16_t card, uint16_t channel, ChannelSwitches* switches) {
  uint32_t inputs = 0;
  if (!GetCardLdiInput(&inputs, card)) return false;
  TakeLimitSwitches(inputs, card, channel, *switches);
  return true;
}

void SampleEmergencyStop(uint16_t card) {
  uint16_t pressed = 0;
  CardInputs& inputs = gCardInputs[card];
  inputs.emergencyStopRead = inputs.answered && ReadEmergencyStop(card, &pressed);
  if (inputs.emergencyStopRead) inputs.emergencyStop = pressed != 0;
}

void SampleSwitches(uint16_t card) {
  CardInputs& inputs = gCardInputs[card];
  inputs.switchesRead = inputs.answered && GetCardLdiInput(&inputs.localInputs, card);
  if (!inputs.switchesRead) return;
  const int axes = GetCardAxisCount(card);
  for (int channel = 0; channel < axes; ++channel) {
    ChannelSwitches& switches = inputs.switches[channel];
    TakeLimitSwitches(inputs.localInputs, card, channel, switches);
    uint16_t onSensor = 0;
    if (!kBus.readersUseCache) continue;
    if (GetCardHomeSensor(channel, &onSensor, card)) {
      switches.homeSensor = onSensor != 0;
    } else {
      inputs.switchesRead = false;
    }
  }
}

namespace {

// The first FIFO's stock, which every card has; none when it cannot be read.
std::optional<int16_t> ReadFirstStock(uint16_t card) {
  int16_t stock = 0;
  return VARNO_DDA_GetStockCount(0, &stock, card) ? std::optional(stock) : std::nullopt;
}

}  // namespace

std::optional<int16_t> ReadStock(uint16_t card, uint16_t channel) {
  int16_t stock = 0;
  if (!VARNO_DDA_GetStockCount(channel, &stock, card) || stock > kFifoDepth) return {};
  return stock;
}

// A transfer may fail once without the card being gone, and then the tick's other readings would be lost for nothing.
bool ProbeCard(uint16_t card) {
  CardInputs& inputs = gCardInputs[card];
  std::optional<int16_t> stock = ReadFirstStock(card);
  if (!stock) stock = ReadFirstStock(card);
  const bool wasGone = inputs.gone;
  if (stock) inputs.gone = *stock > kFifoDepth;
  inputs.answered = stock && !inputs.gone;
  inputs.probed = std::chrono::steady_clock::now();
  return wasGone && !inputs.gone;
}

namespace {

// A tick comes every period, a little late at times.
constexpr double kDuePeriods = 1.5;

bool IsTickDue(const CardInputs& inputs) {
  const std::chrono::duration<double, std::milli> age = std::chrono::steady_clock::now() - inputs.probed;
  return age.count() < kDuePeriods * GetCyclePeriod();
}

// A failed getter leaves the source as it was.
bool HasUnsampledPeriod() {
  _INT_SOURCE source{.dda = 1};
  VARNO_GetIntSource(&source, 0);
  return source.dda != 0;
}

}  // namespace

bool IsSampleCurrent(uint16_t card) {
  if (IsSimulation()) return true;
  const CardInputs& inputs = gCardInputs[card];
  return !IsTickStalled() && inputs.answered && !inputs.tripped && (IsTickDue(inputs) || !HasUnsampledPeriod());
}

bool IsTakenReadingTrue(uint16_t card) {
  return IsSimulation() || (!gCardInputs[card].tripped && DoesCardAnswer(card));
}

}  // namespace motion
