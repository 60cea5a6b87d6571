// The fixed sizes of the library's tables.
#pragma once

#include <array>
#include <cstdint>

#include "mover.h"

namespace motion {

inline constexpr int kCards = VARNO_MAX_CARDS;
inline constexpr int kChannels = 6;  // pulse channels of a card
inline constexpr int kGroups = KOR_MAX_GROUPS;
inline constexpr int kSlots = 6;  // the coordinates x, y, z, u, v, w of a group
inline constexpr uint32_t kAllSlots = KOR_AXIS_ALL;
inline constexpr int kUnused = KOR_UNUSED;

template <class T>
using PerSlot = std::array<T, kSlots>;
template <class T>
using PerChannel = std::array<std::array<T, kChannels>, kCards>;  // [card][channel]

using Coordinates = PerSlot<double>;

constexpr uint32_t SlotBit(int slot) { return 1u << slot; }
constexpr bool HasSlot(uint32_t mask, int slot) { return (mask & SlotBit(slot)) != 0; }

}  // namespace motion
