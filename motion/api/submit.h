// The road of every queued command: one guard, one record, one submission.
#pragma once

#include "motion/api/guards.h"

namespace motion {

// A motion command with the group's present settings, and without its geometry.
_COMMAND_RECORD NewMove(const Group& g, _COMMAND_CODE code, uint32_t mask);

// Takes over the coordinates that the command uses. False when one of them is not finite.
bool SetTargets(const Group& g, _COMMAND_RECORD& command, const Coordinates& targets);

// Stamps the record and queues it. Returns its index, KOR_ERR_SPEED or KOR_ERR_QUEUE_FULL.
int SubmitCommand(const Group& g, _COMMAND_RECORD& command);

// Runs `submit(g)` for a group that is ready for motion.
template <class Submit>
int Queue(uint16_t group, Submit submit) {
  return WithGroup(group, [&](Group g) -> int {
    const int refusal = CheckReady(g);
    return refusal != KOR_OK ? refusal : submit(g);
  });
}

// A command that is nothing but its targets.
int SubmitMove(const Group& g, _COMMAND_RECORD command, const Coordinates& targets);

// `flags` are added to the command's.
int QueueCustom(_COMMAND_CODE code, const CustomProcedures& procedures, void* userData, uint32_t replace,
                uint16_t group, uint32_t mask, uint32_t flags = 0);

}  // namespace motion
