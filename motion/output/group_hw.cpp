#include "motion/output/group_hw.h"

#include <algorithm>
#include <new>

#include "motion/core/system.h"

namespace motion {
namespace {

// The kernel is never more than this many ticks ahead of the output stage.
constexpr int32_t kTickQueueSize = 2;

bool AreChannelsFree(uint32_t card, const PerSlot<int32_t>& channels) {
  return std::ranges::all_of(channels, [&](int32_t channel) {
    return channel == kUnused || (channel >= 0 && channel < kChannels && !FindGroupOfChannel(card, channel).hw &&
                                  std::ranges::count(channels, channel) == 1);
  });
}

void TakeChannel(int card, int channel) {
  if (channel == kUnused) return;
  ChannelOutput& output = gOutputs[card][channel];
  output.lastSent = output.stock = 0;
  output.inFlight.Clear();
  output.accessFailed = false;
}

}  // namespace

ChannelOwner FindGroupOfChannel(uint32_t card, uint32_t channel) {
  if (channel >= kChannels) return {};
  const auto wanted = static_cast<int32_t>(channel);
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (static_cast<uint32_t>(hw->card) != card) continue;
    for (Slot& slot : hw->slots) {
      if (slot.channel == wanted || slot.mirror == wanted) return {hw, &slot};
    }
  }
  return {};
}

int AllocateGroup(uint32_t card, const PerSlot<int32_t>& channels) {
  if (card >= kCards || !AreChannelsFree(card, channels)) return KOR_ERR_ARGUMENT;
  GroupHwTable& table = *gGroupHw;
  const auto record = std::find(table.records.begin(), table.records.end(), nullptr);
  if (record == table.records.end()) return KOR_ERR_NO_FREE_GROUP;
  std::unique_ptr<_GROUP_HW_STATE> hw(new (std::nothrow) _GROUP_HW_STATE);
  if (!hw || !hw->tickTargets.Allocate(kTickQueueSize)) return KOR_ERR_NO_FREE_GROUP;

  hw->group = static_cast<int32_t>(record - table.records.begin());
  hw->card = static_cast<int32_t>(card);
  for (int slot = 0; slot < kSlots; ++slot) {
    hw->slots[slot].number = slot;
    hw->slots[slot].channel = channels[slot];
    TakeChannel(hw->card, channels[slot]);
  }
  BindGroupChannels(*hw);
  table.active[table.count++] = hw.get();
  *record = std::move(hw);
  return (*record)->group;
}

void ReleaseGroup(int group) {
  GroupHwTable& table = *gGroupHw;
  const auto first = table.active.begin();
  table.count = std::remove(first, first + table.count, table.records[group].get()) - first;
  table.records[group].reset();
}

bool SetMirrorChannels(_GROUP_HW_STATE& hw, const PerSlot<int32_t>& mirrors) {
  if (std::ranges::count(mirrors, kUnused) == kSlots || !AreChannelsFree(hw.card, mirrors)) return false;
  for (Slot& slot : hw.slots) {
    slot.mirror = mirrors[slot.number];
    TakeChannel(hw.card, slot.mirror);
  }
  return true;
}

void BindGroupChannels(_GROUP_HW_STATE& hw) {
  hw.drivenCount = 0;
  for (Slot& slot : hw.slots) {
    if (!slot.IsMapped()) continue;
    const _AXIS_PARAM& row = gAxisRows[hw.card][slot.channel];
    slot.pulsesPerUnit = IsCardOpen(hw.card) ? std::abs(row.factor) : 0;
    slot.motorSign = row.MotorSign();
    slot.output = &gOutputs[hw.card][slot.channel];
    slot.counters = &gCounters[hw.card][slot.channel];
    if (slot.IsDriven()) hw.drivenSlots[hw.drivenCount++] = &slot;
  }
}

}  // namespace motion
