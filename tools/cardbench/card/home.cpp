// The fixed homing run. Each axis travels 12000 pulses while its encoder latches at every index, and then goes back to
// the last index passed. The encoder counts one a pulse, up or down as it is wired, so the counter's reading after the
// way out tells the direction, and the latch times that direction is where the index lies on the way. The encoder
// routines count the indexes, since a latch that was never taken still reads as a count: an axis that met none goes
// back to where it started. An axis is homed only when its counter reads the latch once it has come to rest.
#include <algorithm>
#include <optional>

#include "chipway.h"
#include "tools/cardbench/card/run.h"
#include "tools/cardbench/settings/number_text.h"

namespace cardbench {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kClockDivider = 100, kBitLength = 2;  // a period of 10.3 ms
constexpr uint16_t kQuadratureInput = 0, kCountFourEdges = 3, kLatchEveryTime = 1, kFilterClock = 10;

constexpr int16_t kStep = 1000;  // pulses a command
constexpr int kForwardSteps = 12;
constexpr int32_t kTravel = kForwardSteps * kStep;  // of the way out, in pulses
constexpr int kRestCommands = 50;                   // half a second, for the axes to come to rest
constexpr int kFourAxisCardAxes = 4;                // the encoders wired on a 4-axis card

constexpr auto kServoOnTime = 300ms;
constexpr auto kPollPause = 1ms;
constexpr auto kFifoTimeout = 5s;  // a full FIFO drains in 0.7 s

class HomingRun {
 public:
  explicit HomingRun(Bench& bench) : bench_(bench), card_(bench.Card()) {}

  HomingResult Run() {
    SwitchDrivesOn();
    ArmLatches();
    HomingResult result{.tookCommands = MoveForward() && ComeToRest()};
    PerChannel<WayBack> ways{};
    if (result.tookCommands) result.tookCommands = PlanWaysBack(result, ways) && MoveBack(ways) && ComeToRest();
    if (result.tookCommands) result.tookCommands = JudgeEnds(ways, result);
    if (result.tookCommands) ClearEncoders();
    return result;
  }

 private:
  // The pulses of an axis's way back, and what its counter reads at the end when the axis is on its index.
  struct WayBack {
    int32_t pulses = kTravel;           // to the start
    std::optional<int32_t> indexCount;  // none when the axis has no index to go to
  };

  void SwitchDrivesOn() {
    VARNO_ResetModule(RESET_ALL, card_);
    VARNO_DDA_SetClockDivider(kClockDivider, card_);
    VARNO_DDA_SetBitLength(kBitLength, card_);
    VARNO_LIO_EnablePrdy(card_);
    VARNO_LIO_EnablePulseDAC(card_);
    for (uint16_t axis = 0; axis < kChannels; ++axis) VARNO_LIO_ServoOn(axis, card_);
    bench_.wait(kServoOnTime);
  }

  void ClearEncoders() {
    for (uint16_t axis = 0; axis < kChannels; ++axis) VARNO_ENC_ClearCounter(axis, card_);
  }

  void ArmLatches() {
    bench_.counts.Clear();
    ClearEncoders();
    for (uint16_t axis = 0; axis < kChannels; ++axis) VARNO_ENC_SetTrigSource(axis, 1U << axis, card_);
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      VARNO_ENC_SetInputType(axis, kQuadratureInput, card_);
      VARNO_ENC_SetInputRate(axis, kCountFourEdges, card_);
      VARNO_ENC_SetTrigMode(axis, kLatchEveryTime, card_);
      VARNO_ENC_EnableIndexInt(axis, card_);
    }
    VARNO_ENC_SetFilterClock(kFilterClock, card_);
    VARNO_ENC_StartInput(card_);
  }

  bool MoveForward() {
    const _DDA_SETTING& dda = bench_.settings.dda;
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      VARNO_DDA_SetOutputFormat(axis, dda.outputFormat[axis], card_);
      VARNO_DDA_SetPulseWidth(axis, static_cast<uint16_t>(dda.pulseWidth[axis]), card_);
      VARNO_DDA_EnableOutputChannel(axis, card_);
      if (!Send(axis, kStep, kForwardSteps)) return false;
      VARNO_DDA_StartEngine(card_);
    }
    return true;
  }

  // Of the axes that met an index, an axis whose counter did not move, or whose index lies off the way out, cannot
  // tell where to go: it goes back to the start, which it knows.
  bool PlanWaysBack(HomingResult& result, PerChannel<WayBack>& ways) const {
    const int axes = VARNO_GetCardType(card_) == CARD_PCI_4AXIS ? kFourAxisCardAxes : kChannels;
    for (uint16_t axis = 0; axis < axes; ++axis) {
      result.missedIndex[axis] = bench_.counts.encIndex[axis] == 0;
      if (result.missedIndex[axis]) continue;
      int32_t count = 0, latch = 0;
      if (!VARNO_ENC_GetValue(axis, &count, card_) || !VARNO_ENC_GetLatchValue(axis, &latch, card_)) return false;
      const int64_t direction = (count > 0) - (count < 0);
      const int64_t along = latch * direction;  // pulses from the start to the index
      if (direction != 0 && along >= 0 && along <= kTravel) {
        ways[axis] = {.pulses = static_cast<int32_t>(kTravel - along), .indexCount = latch};
      } else {
        result.offIndex[axis] = true;
      }
    }
    return true;
  }

  bool MoveBack(const PerChannel<WayBack>& ways) {
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      int32_t remaining = -ways[axis].pulses;
      do {
        const auto pulses = static_cast<int16_t>(std::max<int32_t>(remaining, -kStep));
        if (!Send(axis, pulses)) return false;
        remaining -= pulses;
      } while (remaining != 0);
    }
    return true;
  }

  bool JudgeEnds(const PerChannel<WayBack>& ways, HomingResult& result) const {
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      if (!ways[axis].indexCount) continue;
      int32_t count = 0;
      if (!VARNO_ENC_GetValue(axis, &count, card_)) return false;
      result.offIndex[axis] = count != *ways[axis].indexCount;
    }
    return true;
  }

  bool ComeToRest() {
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      if (!Send(axis, 0, kRestCommands)) return false;
    }
    for (uint16_t axis = 0; axis < kChannels; ++axis) {
      if (!Await(VARNO_DDA_CheckFIFOEmpty, axis, true)) return false;
    }
    return true;
  }

  // A command sent to a full FIFO is lost, so each one waits for room.
  bool Send(uint16_t axis, int16_t pulses, int commands = 1) {
    for (int sent = 0; sent < commands; ++sent) {
      if (!Await(VARNO_DDA_CheckFIFOFull, axis, false) || !VARNO_DDA_SendPulse(axis, pulses, card_)) return false;
    }
    return true;
  }

  bool Await(decltype(&VARNO_DDA_CheckFIFOFull) check, uint16_t axis, bool wanted) {
    for (auto waited = 0ms; waited < kFifoTimeout; waited += kPollPause) {
      int16_t state = 0;
      if (!check(axis, &state, card_)) return false;
      if ((state != 0) == wanted) return true;
      bench_.wait(kPollPause);
    }
    return false;
  }

  Bench& bench_;
  uint16_t card_;
};

}  // namespace

HomingResult HomeCard(Bench& bench) { return HomingRun(bench).Run(); }

std::string HomingMessage(const HomingResult& result) {
  if (!result.tookCommands) return "Homming failed : the card does not take its commands !";
  const auto listed = [](const std::string& what, const PerChannel<bool>& axes) {
    std::string list;
    for (int axis = 0; axis < kChannels; ++axis) {
      if (axes[axis]) list += (list.empty() ? what + " on axis " : ", ") + FormatInt(axis);
    }
    return list;
  };
  const std::string missed = listed("no index", result.missedIndex), off = listed("off its index", result.offIndex);
  if (missed.empty() && off.empty()) return "Homming is Sucessful !";
  return "Homming failed : " + missed + (missed.empty() || off.empty() ? "" : ", ") + off + " !";
}

}  // namespace cardbench
