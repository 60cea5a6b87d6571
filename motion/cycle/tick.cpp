#include "motion/cycle/tick.h"

#include <array>

#include "motion/card/bus.h"
#include "motion/card/setup.h"
#include "motion/core/lock.h"
#include "motion/core/system.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/homing.h"
#include "motion/cycle/positions.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/tick_watch.h"
#include "motion/cycle/wait.h"
#include "motion/kernel/manager.h"
#include "motion/output/feedback.h"

namespace motion {
namespace {

constexpr double kSwitchSampleMs = 5;
// A FIFO loses one command each period and may gain two, so it fills up to the threshold and then stays there.
constexpr int kStepsPerCardTick = 2;

constinit ISR_FUNCTION gCycleRoutine = nullptr;

// A card that is back after it was gone gets its drives switched off, as its power may have done, so that the driver's
// copies say again what the card holds and no later switch energises a drive that nobody switched on.
void ReadCardInputs() {
  const auto ticksPerSample = static_cast<uint32_t>(std::max(Truncate(kSwitchSampleMs / GetCyclePeriod()), 1));
  for (int card = 0; card < GetConfiguredCardCount(); ++card) {
    if (ProbeCard(card)) SwitchCardDrivesOff(card);
    SampleEmergencyStop(card);
    if (GetCycleTicks() % ticksPerSample == 0) SampleSwitches(card);
    if (kBus.readersUseCache) ReadSpareEncoders(card);  // for KOR_GetENCValue
  }
}

// A FIFO that has run dry while its group still had pulses for it has stopped the motors dead, and the next pulses
// would start them again at full speed: ticks were missed. Commands leave one a period and a tick comes every period,
// so a FIFO that held two or more at the last tick and holds none now shows that.
bool HasRunDryUnderPlan(const _GROUP_HW_STATE& hw, const PerSlot<int32_t>& before) {
  if (hw.dryRun == DryRun::kSilent) return false;
  const bool planned = hw.HasUnsentOutput() || !KernelOf(hw).atRest;
  return std::ranges::any_of(hw.Driven(), [&](const Slot* slot) {
    const bool ranDry = before[slot->number] >= 2 && slot->output->stock == 0 && !slot->output->accessFailed;
    return ranDry && (planned || IsHomingDriving(hw.card, slot->channel));
  });
}

// A FIFO that keeps its commands has a pulse generator that has stopped, as a reset of the card's modules stops it:
// the group would read moving for ever while its motors stood. Every card has the tick's period, so a FIFO loses a
// command in nearly every tick; in these many ticks it loses some, however the cards' clocks drift.
constexpr uint32_t kStuckTicks = 10;

// Written by the tick; guarded by the system lock. The last tick at which each FIFO was empty or lost a command.
constinit PerChannel<uint32_t> gLastDrained{};

bool IsFifoStuck(const _GROUP_HW_STATE& hw, const PerSlot<int32_t>& before) {
  if (hw.dryRun == DryRun::kSilent) return false;
  bool stuck = false;
  for (const Slot* slot : hw.Driven()) {
    uint32_t& drained = gLastDrained[hw.card][slot->channel];
    const int32_t stock = slot->output->stock;
    if (before[slot->number] == 0 || stock < before[slot->number] || slot->output->accessFailed) {
      drained = GetCycleTicks();
    }
    stuck |= stock > 0 && GetTicksSince(drained) >= kStuckTicks;
  }
  return stuck;
}

// A card whose FIFO has stopped draining or has run dry under a plan may have had its modules reset by its watchdog,
// which switches its drives off and says nothing: the library switches them off too, so that the copies of the
// outputs match the card again and a later switch energises nothing. A card whose motors halted dead is no card to
// leave its drives on for anyway.
void ReadFeedback() {
  const bool watchSwitches = !IsHomingRunning();
  std::array<bool, kCards> faulty{};
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (gCardInputs[hw->card].emergencyStop && hw->drivenCount > 0 && hw->error == kNoHardwareError) {
      RaiseGroupHwError(*hw, kEmergencyStop);
    }
    PerSlot<int32_t> before{};
    for (const Slot* slot : hw->Driven()) before[slot->number] = slot->output->stock;
    const OutputFault fault = ReadGroupFeedback(*hw, watchSwitches);
    const bool stuck = !IsSimulation() && IsFifoStuck(*hw, before);
    const bool starved = stuck || (!IsSimulation() && HasRunDryUnderPlan(*hw, before));
    if (fault) {
      RaiseGroupHwError(*hw, *fault);
    } else if (starved && hw->error == kNoHardwareError) {
      RaiseGroupHwError(*hw, kOverPulseSpeed);
      faulty[hw->card] = true;
    }
  }
  for (uint16_t card = 0; card < kCards; ++card) {
    if (faulty[card]) SwitchCardDrivesOff(card);
  }
}

// After a failed access it is not known what the FIFOs hold or where the motors are. The group is stopped in the same
// tick, and once more at the start of the next, when it is `retrying`: so the last flush reaches a card that answers.
void StopGroupsWithFailedAccess(bool retrying) {
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (!HasFailedAccess(*hw)) continue;
    if (retrying) ForgetFailedAccess(*hw);
    hw->stockState = _GROUP_HW_STATE::kStockLinger;  // makes the abort flush and re-synchronise
    RaiseGroupHwError(*hw, kOverPulseSpeed);
  }
}

void RunSteps(bool lastOfTick) {
  if (IsSystemRunning() && !IsSystemResetPending()) {
    const bool mayStart = !IsHomingUnderWay();
    for (const _GROUP_HW_STATE* hw : ActiveGroups()) RunGroupStep(KernelOf(*hw), mayStart);
  }
  RunSupervisorStep(lastOfTick);
}

// What waits for a group to come to rest is done in the very tick in which it does, so that a caller who sees it
// stopped finds it ready.
void ServeGroupsAtRest() {
  if (IsHomingRunning()) return;
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (hw->inPos.mask != 0 && hw->error == kNoHardwareError) {
      hw->error = CheckInPosition(*hw);
      if (hw->error != kNoHardwareError) KernelOf(*hw).requests.abort = true;
    }
    if (hw->HasPendingOutput()) continue;
    ServiceDeferredRequests(*hw);
    ServiceDryRun(*hw);
  }
}

void RunCycleService() {
  if (!IsSimulation()) {
    WatchWatchdogs();
    ReadCardInputs();
    StopGroupsWithFailedAccess(true);
  }
  ReadFeedback();
  for (int steps = IsSimulation() ? 1 : kStepsPerCardTick; steps > 0; --steps) RunSteps(steps == 1);
  if (!IsSimulation()) StopGroupsWithFailedAccess(false);
  ServeGroupsAtRest();
  if (!IsSimulation()) NoteTick();
}

// The routine may do anything, even close the system.
void RunCycleHook(void* condition) {
  const ISR_FUNCTION routine = gCycleRoutine;
  if (!routine || !IsSystemRunning()) return;
  const SystemRelease release(SystemGuard::Priority::kTick);
  const UserRoutineScope scope;
  routine(condition);
}

}  // namespace

void CHIPWAY_CALL OnCycleTick(void* condition) {
  const SystemGuard guard(SystemGuard::Priority::kTick);
  ++gSystem.ticks;
  RunCycleHook(condition);
  if (IsSystemInitialised()) RunCycleService();
}

void SetCycleRoutine(ISR_FUNCTION routine) { gCycleRoutine = routine; }

}  // namespace motion
