// The nine interrupt routines of RUN. They count the flags that they receive, for the status pages; besides, the DDA
// routine feeds the FIFOs and the LIO routine refreshes the watchdog.
#pragma once

#include "chipway.h"
#include "tools/cardbench/card/bench.h"

namespace cardbench {

// Names the bench that the routines work on, since the driver library passes them no context. Call it before the card
// is opened; the bench must outlive the close.
void ServeBench(Bench& bench);

void CHIPWAY_CALL ServiceDdaInterrupt(void* condition);
void CHIPWAY_CALL ServiceEnc012Interrupt(void* condition);
void CHIPWAY_CALL ServiceEnc345Interrupt(void* condition);
void CHIPWAY_CALL ServiceEnc678Interrupt(void* condition);
void CHIPWAY_CALL ServiceRio0Interrupt(void* condition);
void CHIPWAY_CALL ServiceRio1Interrupt(void* condition);
void CHIPWAY_CALL ServiceAdcInterrupt(void* condition);
void CHIPWAY_CALL ServiceLioInterrupt(void* condition);
void CHIPWAY_CALL ServicePclInterrupt(void* condition);

}  // namespace cardbench
