// What the tests of hostile use add to the machine: calls from the tick's own thread, and a proof that it still works.
#pragma once

#include "tests/motion/machine.h"

class Rig : public Machine {
 protected:
  ~Rig() override;

  // Runs an action in the middle of one tick, as a procedure of a custom path of the group.
  static void InProcedure(const std::function<void()>& action, uint16_t group = 0);

  static void SetRamps(double ms, uint16_t group = 0);
  // Replaces all groups by a new group 0 on the six channels of card 0, with short ramps, and resets the system.
  static void RenewGroups();
  // A short move of such a group gives exactly its pulses.
  static void ExpectExactMove();
  static void ExpectNothingHeld();
};
