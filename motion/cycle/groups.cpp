#include "motion/cycle/groups.h"

#include "motion/core/system.h"
#include "motion/cycle/positions.h"
#include "motion/kernel/manager.h"
#include "motion/kernel/requests.h"
#include "motion/output/pulse_output.h"

namespace motion {

void RetimeGroupProfile(_GROUP_PROFILE& profile, double period) {
  for (Ramp* ramp : {&profile.acc, &profile.dec, &profile.mpgAcc, &profile.mpgDec})
    ramp->ticks = TicksFor(ramp->time, period);
}

int CreateGroup(uint32_t card, const PerSlot<int32_t>& channels, int32_t queueSize) {
  if (queueSize < 1) return KOR_ERR_ARGUMENT;
  const int group = AllocateGroup(card, channels);
  if (group < 0) return group;
  _GROUP_HW_STATE& hw = *FindGroupHw(group);
  if (!CreateGroupObject(hw, gGroupSettings.sysMaxSpeed, queueSize)) {
    ReleaseGroup(group);
    return KOR_ERR_NO_FREE_GROUP;
  }
  ProfileOf(hw) = {};
  if (IsSystemRunning()) RetimeGroupProfile(ProfileOf(hw), GetCyclePeriod());  // otherwise the init does
  ResyncGroupChannels(hw, kAllSlots);
  return group;
}

void CloseGroup(_GROUP_HW_STATE& hw) {
  FlushGroupOutput(hw, kAllSlots);
  // In simulation the counters are all there is of the motors, which a dry run has not moved.
  for (const Slot* slot : hw.Driven())
    slot->counters->outputCount = Wrap(int64_t{slot->counters->outputCount} - slot->dryPulses);
  CloseGroupObject(hw.group);
  ReleaseGroup(hw.group);
  GiveBackSteadyStock();  // the group may have been the last in a mode that keeps the FIFOs short
}

void CloseAllGroups() {
  while (!ActiveGroups().empty()) CloseGroup(*ActiveGroups().back());
}

}  // namespace motion
