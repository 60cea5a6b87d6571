// A simulation clock that stands until it is told to tick. It is linked in place of the platform's timer.
#pragma once

// Runs that many ticks on the calling thread.
extern "C" __attribute__((visibility("default"))) void StepSimulation(int ticks);
