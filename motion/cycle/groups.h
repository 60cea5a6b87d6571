// Creating and closing groups, each of which has a hardware record, a kernel object and a profile.
#pragma once

#include "motion/core/command.h"
#include "motion/output/group_hw.h"

namespace motion {

struct Ramp {
  double time = 300;  // ms
  int32_t ticks = 0;
};

inline constexpr uint32_t kCommandIndexes = 30000;

// The settings that go into each new command of a group. Written by the exports; guarded by the system lock.
struct _GROUP_PROFILE {
  Ramp acc, dec, mpgAcc, mpgDec;
  uint8_t accCurve = CURVE_S, decCurve = CURVE_S;
  double feedSpeed = 1;
  double initialSpeed = 0;
  double ptpPercent = 1;
  bool absolute = true;
  bool blend = false;  // as last queued
  bool fixedSpeed = false;
  bool replace = false;
  uint32_t nextIndex = 0;
  bool holdIndex = false;
  bool lastWasMotion = false;
};

// Written by the exports; guarded by the system lock.
struct GroupSettings {
  std::array<_GROUP_PROFILE, kGroups> profiles;
  double sysMaxSpeed = 100;
  bool dryRunAll = false;  // as last asked for all groups
};

inline constinit GroupSettings gGroupSettings;

inline _GROUP_PROFILE& ProfileOf(const _GROUP_HW_STATE& hw) { return gGroupSettings.profiles[hw.group]; }

// Derives the ramps' ticks from their times.
void RetimeGroupProfile(_GROUP_PROFILE& profile, double period);

inline constexpr int32_t kDefaultQueueSize = 10000;

// The new group's index, or a KOR_ERR code. The group starts from where its channels stand.
int CreateGroup(uint32_t card, const PerSlot<int32_t>& channels, int32_t queueSize);
// Stops the group dead and frees all that it owns.
void CloseGroup(_GROUP_HW_STATE& hw);
void CloseAllGroups();

}  // namespace motion
