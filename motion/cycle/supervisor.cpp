#include "motion/cycle/supervisor.h"

#include "motion/core/system.h"
#include "motion/cycle/flow.h"
#include "motion/cycle/homing.h"
#include "motion/cycle/mailbox.h"
#include "motion/cycle/positions.h"
#include "motion/kernel/manager.h"
#include "motion/output/feedback.h"

namespace motion {
namespace {

// Homing must be able to stop quickly, so it keeps few commands in the FIFOs.
constexpr int32_t kHomingStockThreshold = 3;

// Written by the tick, and by the exports that raise requests; guarded by the system lock.
struct Supervisor {
  _SYSTEM_STATE state = SYS_IDLE;
  uint32_t requests = 0;  // bit n is _SYSTEM_REQUEST n
  bool resetPending = false;
};

constinit Supervisor gSupervisor;

struct Transition {
  _SYSTEM_STATE from;
  _SYSTEM_REQUEST request;
  void (*action)();
  _SYSTEM_STATE to;
};

// Of the requests that a state accepts, the one listed first is taken.
constexpr Transition kTransitions[] = {
    {SYS_IDLE, SREQ_HOME_START, StartHoming, SYS_HOMING},
    {SYS_IDLE, SREQ_RUN, nullptr, SYS_RUNNING},
    {SYS_RUNNING, SREQ_RUN, nullptr, SYS_RUNNING},
    {SYS_RUNNING, SREQ_MOTION_DONE, nullptr, SYS_IDLE},
    {SYS_HOMING, SREQ_HOME_DONE, nullptr, SYS_IDLE},
    {SYS_HOMING, SREQ_STOP, AbortHoming, SYS_STOPPING},
    {SYS_HOMING, SREQ_HOME_FINISH, FinishHoming, SYS_HOME_ENDING},
    {SYS_HOME_ENDING, SREQ_STOP, AbortHoming, SYS_STOPPING},
};

constexpr uint32_t Bit(_SYSTEM_REQUEST request) { return 1u << request; }

bool IsHomingState() { return gSupervisor.state == SYS_HOMING || gSupervisor.state == SYS_HOME_ENDING; }

void StepSystemState() {
  // The run request is raised for as long as it has a cause, so a state that drops it strands no group.
  if (std::ranges::any_of(ActiveGroups(), &_GROUP_HW_STATE::HasUnsentOutput)) RaiseSystemRequest(SREQ_RUN);
  if (IsHomingState() && gCardInputs[GetHomeCard()].emergencyStop) RaiseSystemRequest(SREQ_STOP);
  uint32_t requests = std::exchange(gSupervisor.requests, 0);
  if (IsSimulation()) requests &= ~Bit(SREQ_HOME_START);

  if (gSupervisor.resetPending) {
    if (IsHomingState()) AbortHoming();
    gSupervisor.state = SYS_STOPPING;
  } else if (gSupervisor.state != SYS_IDLE || std::ranges::any_of(ActiveGroups(), &_GROUP_HW_STATE::HasPendingOutput)) {
    // A run that was asked for while groups moved starts once the system is idle and their motors stand, since homing
    // watches the limit switches of its own channels only.
    gSupervisor.requests |= requests & Bit(SREQ_HOME_START);
    requests &= ~Bit(SREQ_HOME_START);
  }
  for (const Transition& transition : kTransitions) {
    if (transition.from != gSupervisor.state || !(requests & Bit(transition.request))) continue;
    gSupervisor.state = transition.to;
    if (transition.action) transition.action();
    return;
  }
}

void RunPulseOutput(bool lastOfTick) {
  const int32_t threshold = GetPulseStockThreshold();
  bool active = false;
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (!hw->HasUnsentOutput()) continue;
    active = true;
    if (const OutputFault fault = OutputGroupPulses(*hw, threshold, lastOfTick)) RaiseGroupHwError(*hw, *fault);
  }
  if (!active) RaiseSystemRequest(SREQ_MOTION_DONE);
}

void FinishStop() {
  if (gSupervisor.resetPending) ResetSystemState();
  gSupervisor.state = SYS_IDLE;
}

void StepHomeEnd() {
  if (!EndHomingStep()) gSupervisor.state = SYS_IDLE;
}

void ResetCard(uint16_t card) {
  if (!IsSimulation()) VARNO_ResetModule(RESET_MOTION, card);
  for (int channel = 0; channel < GetCardChannelCount(card); ++channel) {
    EraseChannelStock(card, channel);
    ZeroChannel(card, channel);
    gCounters[card][channel].gearRate = 1;
  }
}

void ResetGroup(_GROUP_HW_STATE& hw) {
  FlushGroupOutput(hw, 0);
  hw.error = kNoHardwareError;
  hw.resyncMask = 0;
  hw.stockState = 0;
  for (Slot& slot : hw.slots) {
    slot.movingNegative = false;
    slot.dryPulses = slot.inPosTarget = 0;
    slot.beforeDryRun = {};
  }
  MarkInPosition(hw);
  KernelOf(hw).Clear();
}

}  // namespace

_SYSTEM_STATE GetSystemState() { return gSupervisor.state; }

void RaiseSystemRequest(_SYSTEM_REQUEST request) { gSupervisor.requests |= Bit(request); }
bool IsSystemRequestRaised(_SYSTEM_REQUEST request) { return gSupervisor.requests & Bit(request); }
bool CancelSystemRequest(_SYSTEM_REQUEST request) {
  const bool raised = IsSystemRequestRaised(request);
  gSupervisor.requests &= ~Bit(request);
  return raised;
}

bool IsHomingUnderWay() { return IsHomingState() || IsSystemRequestRaised(SREQ_HOME_START); }
bool IsHomingRunning() { return IsHomingState(); }

void RequestSystemReset() { gSupervisor.resetPending = true; }
bool IsSystemResetPending() { return gSupervisor.resetPending; }

void ResetSystemState() {
  for (int card = 0; card < GetConfiguredCardCount(); ++card) ResetCard(card);
  for (_GROUP_HW_STATE* hw : ActiveGroups()) ResetGroup(*hw);
  ResetHoming();
  gSupervisor = {};
}

int32_t GetPulseStockThreshold() { return IsHomingState() ? kHomingStockThreshold : gOutputSettings.stockThreshold; }

void RunSupervisorStep(bool lastOfTick) {
  for (_GROUP_HW_STATE* hw : ActiveGroups()) {
    if (hw->errorClearRequested) ServiceGroupErrorClear(*hw);
  }
  RunCardRequest();
  StepSystemState();
  switch (gSupervisor.state) {
    case SYS_RUNNING:
      return RunPulseOutput(lastOfTick);
    case SYS_STOPPING:
      return FinishStop();
    case SYS_HOMING:
      return StepHoming();
    case SYS_HOME_ENDING:
      return StepHomeEnd();
    default:
      return;
  }
}

}  // namespace motion
