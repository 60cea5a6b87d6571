// On PCI cards a module wrapper reaches the card from its caller's thread.
#include "motion/card/access.h"
#include "motion/cycle/mailbox.h"

namespace motion {

int SubmitModuleRequest(CardRequest request) {
  if (request.code != REQ_SET_SERVO_ON) return RunAtOnce(request);
  return ResultOf(SetCardServoOn(request.unit, request.card));
}

}  // namespace motion
