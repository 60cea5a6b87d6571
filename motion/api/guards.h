// The checks with which the exports begin. Each guard takes the system lock, tests what its name says and then runs
// the export's own part, or returns the error code in that part's result type.
#pragma once

#include <algorithm>
#include <array>

#include "motion/core/lock.h"
#include "motion/core/system.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/groups.h"
#include "motion/cycle/tick_watch.h"
#include "motion/kernel/manager.h"

namespace motion {

// The three records of an open group.
struct Group {
  _GROUP_HW_STATE& hw;
  CMotionGroup& kernel;
  _GROUP_PROFILE& profile;

  explicit Group(_GROUP_HW_STATE& record) : hw(record), kernel(KernelOf(record)), profile(ProfileOf(record)) {}
};

template <class Body>
auto WhenRunning(Body body) -> decltype(body() + 0) {
  const SystemGuard guard;
  if (!IsSystemRunning()) return KOR_ERR_NOT_RUNNING;
  WatchTick();
  return body();
}

template <class Body>
auto WithGroup(uint16_t group, Body body) {
  return WhenRunning([&]() -> decltype(body(std::declval<Group>()) + 0) {
    _GROUP_HW_STATE* hw = FindGroupHw(group);
    if (!hw) return KOR_ERR_NO_GROUP;
    return body(Group(*hw));
  });
}

// For an export that cannot fail once it has its group.
template <class Body>
int ChangeGroup(uint16_t group, Body body) {
  return WithGroup(group, [&](Group g) {
    body(g);
    return KOR_OK;
  });
}

// The same for a group that is not in error.
template <class Body>
int ChangeSoundGroup(uint16_t group, Body body) {
  return WithGroup(group, [&](Group g) {
    if (HasGroupError(g.hw)) return KOR_ERR_FAILED;
    body(g);
    return KOR_OK;
  });
}

// The body also gets the slot, which is mapped.
template <class Body>
int WithSlot(uint16_t group, uint32_t axis, Body body) {
  return WithGroup(
      group, [&](Group g) -> int { return g.hw.IsSlotMapped(axis) ? body(g, g.hw.slots[axis]) : +KOR_ERR_NO_GROUP; });
}

// Why the group takes no new motion now, or KOR_OK.
inline int CheckReady(const Group& g) {
  if (HasGroupError(g.hw)) return KOR_ERR_FAILED;
  return g.hw.resyncMask != 0 || IsAbortPending(g.hw) ? KOR_ERR_PENDING : KOR_OK;
}

// Writes `value(g, slot)` through each pointer that is not null: for every slot, or only for the mapped ones.
enum class Slots { kAll, kMapped };

template <class T, class Value>
int ReportSlots(uint16_t group, Slots which, const PerSlot<T*>& out, Value value) {
  return ChangeGroup(group, [&](Group g) {
    for (const Slot& slot : g.hw.slots) {
      if (out[slot.number] && (which == Slots::kAll || slot.IsMapped()))
        *out[slot.number] = static_cast<T>(value(g, slot));
    }
  });
}

// Writes `value(g)` through a pointer that must not be null.
template <class T, class Value>
int Report(uint16_t group, T* out, Value value) {
  return WithGroup(group, [&](Group g) {
    if (!out) return KOR_ERR_ARGUMENT;
    *out = static_cast<T>(value(g));
    return KOR_OK;
  });
}

// Stores the speed's magnitude and returns it, or KOR_ERR_ARGUMENT. The speed is kept within the system's maximum, and
// within the one that the group took when it was created, so that it is the speed that the group will run at: an
// infinite speed asks for that most. Not a number is refused.
inline double StoreSpeed(const Group& g, double& stored, double speed, bool inRange) {
  if (!inRange || std::isnan(speed)) return KOR_ERR_ARGUMENT;
  return stored = std::min({std::abs(speed), gGroupSettings.sysMaxSpeed, g.kernel.feedLimit});
}

// Stores a channel that a group has, and returns that group. A channel above 5 names none: it is stored as unused, and
// the result is KOR_ERR_ARGUMENT since no group has it. Any other channel stores nothing and gives KOR_ERR_ARGUMENT.
inline int StoreChannel(ChannelAddress& stored, uint32_t channel, uint16_t card) {
  if (channel >= kChannels) {
    stored = {card, kUnused};
    return KOR_ERR_ARGUMENT;
  }
  const ChannelOwner owner = FindGroupOfChannel(card, channel);
  if (!owner.hw || !owner.slot->IsMapped()) return KOR_ERR_ARGUMENT;
  stored = {card, static_cast<int32_t>(channel)};
  return owner.hw->group;
}

inline bool IsPtPPercent(double percent) { return percent > 0 && percent <= 100; }

}  // namespace motion
