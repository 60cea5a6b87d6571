// What the tests of the card's modules add to the machine.
#pragma once

#include "driver/registers.h"
#include "tests/motion/machine.h"

// The timer's cycles in a tick of kPeriod.
inline constexpr uint32_t kCyclesPerTick = 196'608;
// For calls that wait while the clock is stepped from another thread: at this period they wait longest.
inline constexpr double kPatientPeriod = 0.5;

template <class T>
T ByBus(T pci, T isa) {
  return kIsaBus ? isa : pci;
}

// What a getter answers; it must succeed.
template <class T, class... Parameters, class... Arguments>
T Read(int(MOVER_CALL* getter)(T*, Parameters...), Arguments... arguments) {
  T value = 77;
  EXPECT_EQ(getter(&value, arguments...), KOR_OK);
  return value;
}

inline uint16_t LastWritten(int slot, driver::Field field) {
  return field.Extract(VCARD_GetLastWrite(slot, field.in.offset));
}

class ModuleTest : public Machine {
 protected:
  // Runs `calls` on a thread of their own, with the clock going.
  static void Ticking(const std::function<void()>& calls) {
    WhileTicking([&] { return calls(), KOR_OK; });
  }

  // Before the start.
  static void CloseLoop(uint16_t channel, uint16_t card) {
    _MAC_PARAM mechanics = StandardMechanics();
    mechanics.controlMode = KOR_CONTROL_CLOSED_LOOP;
    EXPECT_EQ(KOR_SetMacParam(&mechanics, channel, card), KOR_OK);
  }
};
