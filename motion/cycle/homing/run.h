// The state of a homing run. First the axes travel their modes' routes, one order group after another (travel.cpp);
// then all of them together go through the final pass (final_pass.cpp).
#pragma once

#include "motion/cycle/homing.h"
#include "motion/cycle/homing/index.h"
#include "motion/cycle/homing/modes.h"
#include "motion/cycle/homing/motor.h"
#include "motion/cycle/homing/ramp.h"

namespace motion::homing {

// In the order in which they follow each other. From kSearch on it is the final pass.
enum class Pass {
  kTravel,
  kSearch,      // modes 0 and 1 leave the sensor, and mode 0 goes on to the index
  kStandstill,  // the encoders come to rest, so that the way back to the index can be measured
  kOffsetMove,  // to the reference plus the home offset
  kSettle,      // wait, check and correct
  kOver,
};

// Where an axis is on its route.
struct Progress {
  std::span<const Leg> legs;  // the present one and those after it; none before the start and at the end
  bool onDetour = false;
  bool stopping = false;  // at the end of the present leg
  bool wasOnSensor = false;
};

// Since when an encoder has stayed near one count.
struct Stillness {
  int32_t count = 0;
  uint32_t since = 0;  // tick
};

// Pulses that settling still has to send.
struct Correction {
  int direction = 1;  // with the motor's sign
  int32_t left = 0;
  SteadyPace pace;
};

struct Axis {
  Motor motor;
  int32_t order = 0;
  HomePart home;  // as it was at the start
  const HomeMode* mode = nullptr;
  double fastSpeed = 0, slowSpeed = 0;  // pulses a tick
  double topSpeed = 0;                  // the motor's, in pulses a tick
  int32_t offset = 0;                   // the home offset in pulses, with the motor's sign

  bool onSensor = false;  // as of this step
  IndexWatch index, mirrorIndex;
  TravelRamp ramp;
  Progress progress;

  Phase search = Phase::kNone;
  SteadyPace searchPace;  // at the second speed
  Stillness stillness;
  OffsetMove move;
  int32_t moveTarget = 0;  // on the pulse counter
  Correction correction;

  bool HasMirror() const { return motor.Mirror() != kUnused; }
};

// Written by KOR_Home, by the tick and, the index watches, by the home card's encoder routines; guarded by the system
// lock.
struct Run {
  uint16_t card = 0;
  std::array<std::optional<int32_t>, kChannels> orders{};
  Pass pass = Pass::kOver;

  std::array<Axis, kChannels> axisStore;
  size_t axisCount = 0;
  int32_t order = kUnused;  // of the group that travels

  bool ending = false;                      // after FinishHoming: no leg may run onto a limit switch any more
  double settleWait = 0, settleBudget = 0;  // ms; the budget is what is left of it
  uint32_t waitStart = 0;                   // tick

  std::span<Axis> Axes() { return {axisStore.data(), axisCount}; }
};

// Whether the axis drives on against the limit switch ahead, which only a leg that seeks a switch or turns round at it
// may do, and none once the run is `ending`.
bool IsRunningIntoLimit(const Axis& axis, bool ending);

// Each does one step and returns whether its part of the run is over.
bool StepTravel(Run& run);
bool StepFinalPass(Run& run);

void BeginFinalPass(Run& run);

// Queue the next pulses of the axis's ramp, or of its offset move, if there are any and the FIFO has room.
void FeedRamp(Axis& axis);
void StepHomeMove(Axis& axis);

// The first lets a travelling axis decelerate, and may be repeated; the second halts it dead.
void FinishHomeChannel(Axis& axis);
void EndHomeChannel(Axis& axis);

}  // namespace motion::homing
