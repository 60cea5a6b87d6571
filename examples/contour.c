/* Homes a virtual x-y table, runs a rounded rectangle with blended corners, holds it on the way, and checks that the
 * motors end where they began. Only BuildMachine and the last check know that the machine is virtual. */
#include <mover.h>
#include <stdio.h>
#include <stdlib.h>
#include <virtualcard.h>

enum { CARD = 0, GROUP = 0, AXES = 2, SLOT = VCARD_SLOT_PCI6, PULSES_PER_MM = 1000, HOME_TO_INDEX = 13 };

#define CHECK(call) Check(call, #call)

static void Check(double result, const char* call) {
  if (result >= 0) return;
  fprintf(stderr, "%s failed with %g\n", call, result);
  exit(EXIT_FAILURE);
}

/* Each axis has a home sensor a little way off, and an encoder with an index at every turn of its 5 mm screw. */
static void BuildMachine(void) {
  for (int axis = 0; axis < AXES; ++axis) {
    VCARD_SetHomeSensor(SLOT, axis, -9000, -3000 - 500 * axis);
    VCARD_SetIndexPulses(SLOT, axis, -4321, 5 * PULSES_PER_MM);
  }
}

static void DescribeAxes(void) {
  const _MAC_PARAM mechanics = {.maxRpm = 3000,
                                .pulsesPerRev = 5 * PULSES_PER_MM,
                                .pitch = 5,
                                .gearRatio = 1,
                                .positiveLimit = 100,
                                .negativeLimit = -10,
                                .pulseWidth = 100,
                                .positiveSwitch = KOR_SWITCH_UNUSED,
                                .negativeSwitch = KOR_SWITCH_UNUSED};
  const _HOME_CONFIG_EX home = {.mode = HOME_TO_INDEX,
                                .direction = 1,
                                .sensorLevel = 1,
                                .accTime = 50,
                                .decTime = 50,
                                .firstSpeed = 10,
                                .secondSpeed = 2,
                                .settleTime = 50,
                                .settleWait = 100,
                                .settleBudget = 1000,
                                .settleTolerance = 2,
                                .correctionTolerance = 4};
  for (uint16_t channel = 0; channel < AXES; ++channel) {
    CHECK(KOR_SetMacParam(&mechanics, channel, CARD));
    CHECK(KOR_SetHomeConfigEx(&home, channel, CARD));
  }
  CHECK(KOR_CreateGroup(0, 1, KOR_UNUSED, KOR_UNUSED, KOR_UNUSED, KOR_UNUSED, CARD));
}

static void Show(const char* what) {
  double x = 0, y = 0;
  CHECK(KOR_GetCurPos(&x, &y, NULL, NULL, NULL, NULL, GROUP));
  printf("%-8s x %8.3f  y %8.3f mm   motors at %6d %6d pulses\n", what, x, y, (int)VCARD_GetMotorPosition(SLOT, 0),
         (int)VCARD_GetMotorPosition(SLOT, 1));
  fflush(stdout);
}

/* Every wait ends on an error too: a status below 0 never turns into "stopped". */
static void ShowWhileMoving(int mostLines) {
  int status = 0;
  for (int line = 0; line < mostLines && (status = KOR_GetMotionStatus(GROUP)) == KOR_STATUS_MOVING; ++line) {
    Show("moving");
    KOR_TimeDelay(250);
  }
  CHECK(status);
}

static void WaitWhileMoving(void) {
  int status = 0;
  while ((status = KOR_GetMotionStatus(GROUP)) == KOR_STATUS_MOVING) KOR_TimeDelay(10);
  CHECK(status);
}

static void Home(void) {
  CHECK(KOR_Home(0, 0, KOR_HOME_SKIP, KOR_HOME_SKIP, KOR_HOME_SKIP, KOR_HOME_SKIP, CARD));
  int over = 0;
  while ((over = KOR_GetGoHomeStatus()) == 0) KOR_TimeDelay(10);
  CHECK(over);
  WaitWhileMoving();
  Show("homed");
}

static void QueueContour(void) {
  CHECK(KOR_SetOverTravelCheck(1, 1, 0, 0, 0, 0, GROUP));
  CHECK(KOR_SetFeedSpeed(60, GROUP));
  CHECK(KOR_SetAccTime(100, GROUP));
  CHECK(KOR_SetDecTime(100, GROUP));
  CHECK(KOR_EnableBlend(GROUP));
  CHECK(KOR_LineX(40, GROUP));
  CHECK(KOR_ArcThetaXY(40, 10, 90, GROUP));
  CHECK(KOR_LineY(30, GROUP));
  CHECK(KOR_ArcXY(25, 36, 0, 30, GROUP));
  CHECK(KOR_LineY(0, GROUP));
}

int main(void) {
  const _CARD_ENTRY card = {.type = CARD_PCI_6AXIS};
  BuildMachine();
  DescribeAxes();
  CHECK(KOR_InitSystem(5, &card, 1));
  for (uint16_t channel = 0; channel < AXES; ++channel) CHECK(KOR_SetServoOn(channel, CARD));
  Show("start");

  Home();
  const int32_t originX = VCARD_GetMotorPosition(SLOT, 0), originY = VCARD_GetMotorPosition(SLOT, 1);

  QueueContour();
  ShowWhileMoving(3);
  CHECK(KOR_HoldMotion(GROUP, 0));
  WaitWhileMoving();
  Show("held");
  CHECK(KOR_ContiMotion(GROUP));
  ShowWhileMoving(INT16_MAX);
  Show("done");

  const int sound = KOR_GetErrorCode(GROUP) == 0 && VCARD_GetMotorPosition(SLOT, 0) == originX &&
                    VCARD_GetMotorPosition(SLOT, 1) == originY;
  puts(sound ? "Both motors are back at the origin, to the pulse." : "The motors are not where they should be.");
  KOR_CloseSystem();
  return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
