// Exports: limit switches and software travel limits.
#include "motion/api/guards.h"
#include "motion/cycle/mailbox.h"

using namespace motion;

namespace {

int SetLimitSwitchCheck(std::optional<uint32_t> mode) {
  return WhenRunning([&] {
    if (mode > uint32_t{KOR_LIMIT_AHEAD_ERROR}) return KOR_ERR_ARGUMENT;
    gOutputSettings.limitSwitchCheck = mode;
    return KOR_OK;
  });
}

// Gives the body one side's switch, as last sampled or as latched.
template <class Body>
int WithSwitch(bool latched, uint16_t side, uint16_t channel, uint16_t card, Body body) {
  return WhenRunning([&]() -> int {
    if (side > KOR_SIDE_POSITIVE || channel >= kChannels || card >= kCards) return KOR_ERR_ARGUMENT;
    if (!IsCardOpen(card)) return KOR_ERR_NOT_RUNNING;
    ChannelSwitches& switches = latched ? gOutputs[card][channel].latched : gCardInputs[card].switches[channel];
    return body(side == KOR_SIDE_POSITIVE ? switches.plusLimit : switches.minusLimit);
  });
}

// A latched state is the library's own; the present one is a sample of the card.
int GetSwitch(uint16_t* active, bool latched, uint16_t side, uint16_t channel, uint16_t card) {
  return WithSwitch(latched, side, channel, card, [&](bool state) -> int {
    if (!active) return KOR_ERR_ARGUMENT;
    if (!latched) {
      const auto take = [&](uint16_t* now) {
        ChannelSwitches switches;
        if (!ReadLimitSwitches(card, channel, &switches)) return false;
        *now = side == KOR_SIDE_POSITIVE ? switches.plusLimit : switches.minusLimit;
        return true;
      };
      return ResultOf(ReadSampleOrCard<uint16_t>(card, active, state, gCardInputs[card].switchesRead, take));
    }
    *active = state;
    return KOR_OK;
  });
}

}  // namespace

int MOVER_CALL KOR_EnableLimitSwitchCheck(uint32_t mode) { return SetLimitSwitchCheck(mode); }
int MOVER_CALL KOR_DisableLimitSwitchCheck() { return SetLimitSwitchCheck(std::nullopt); }

int MOVER_CALL KOR_GetLimitSwitchStatus(uint16_t* active, uint16_t side, uint16_t channel, uint16_t card) {
  return GetSwitch(active, false, side, channel, card);
}
int MOVER_CALL KOR_GetLatchedLimitSwitchStatus(uint16_t* active, uint16_t side, uint16_t channel, uint16_t card) {
  return GetSwitch(active, true, side, channel, card);
}
int MOVER_CALL KOR_ClearLatchedLimitSwitchStatus(uint16_t side, uint16_t channel, uint16_t card) {
  return WithSwitch(true, side, channel, card, [](bool& state) {
    state = false;
    return KOR_OK;
  });
}

int MOVER_CALL KOR_SetOverTravelCheck(uint32_t x, uint32_t y, uint32_t z, uint32_t u, uint32_t v, uint32_t w,
                                      uint16_t group) {
  return ChangeGroup(group, [on = PerSlot<uint32_t>{x, y, z, u, v, w}](Group g) {
    g.kernel.overTravelMask = 0;
    for (const Slot& slot : g.hw.slots) {
      if (slot.IsMapped() && on[slot.number] != 0) g.kernel.overTravelMask |= SlotBit(slot.number);
    }
  });
}

int MOVER_CALL KOR_GetOverTravelCheck(uint32_t* x, uint32_t* y, uint32_t* z, uint32_t* u, uint32_t* v, uint32_t* w,
                                      uint16_t group) {
  return ReportSlots<uint32_t>(group, Slots::kAll, {x, y, z, u, v, w},
                               [](Group g, const Slot& slot) { return HasSlot(g.kernel.overTravelMask, slot.number); });
}
