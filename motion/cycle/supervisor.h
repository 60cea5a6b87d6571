// The supervisor: after the groups have planned a step, it serves the mailbox, runs the system's state machine and
// lets the present state do its work, which is to output pulses, to home or to stop.
#pragma once

#include <cstdint>

namespace motion {

// SYS_HELD and SYS_HOLDING are reserved.
enum _SYSTEM_STATE : uint8_t {
  SYS_IDLE = 1,
  SYS_RUNNING,
  SYS_HELD,
  SYS_STOPPING,
  SYS_HOLDING,
  SYS_HOMING,
  SYS_HOME_ENDING
};

// SREQ_HOLD and SREQ_CONTINUE are reserved.
enum _SYSTEM_REQUEST : uint8_t {
  SREQ_RUN = 2,
  SREQ_HOLD = 3,
  SREQ_HOME_START = 6,
  SREQ_STOP = 7,
  SREQ_CONTINUE = 8,
  SREQ_MOTION_DONE = 9,
  SREQ_HOME_DONE = 10,
  SREQ_HOME_FINISH = 11,
};

_SYSTEM_STATE GetSystemState();

// The next step takes one request and drops the others.
void RaiseSystemRequest(_SYSTEM_REQUEST request);
bool IsSystemRequestRaised(_SYSTEM_REQUEST request);
// Takes back a request that no step has taken yet. False when there was none.
bool CancelSystemRequest(_SYSTEM_REQUEST request);

// From the request to home until the system is idle again. No idle group starts a command meanwhile.
bool IsHomingUnderWay();
// From the start of the run: homing then drives its channels, and the groups' own checks rest. Before it, groups that
// were moving finish with their checks.
bool IsHomingRunning();

// Asks for ResetSystemState at the next step, in whatever state the system is. No group moves meanwhile.
void RequestSystemReset();
bool IsSystemResetPending();

// Empties the FIFOs and the queues, clears the errors, makes every position 0 and the system idle.
void ResetSystemState();

// How many commands may wait in a FIFO now.
int32_t GetPulseStockThreshold();

void RunSupervisorStep(bool lastOfTick = true);

}  // namespace motion
