#include <mover.h>
#include <stdio.h>

int main(void) {
  const _CARD_ENTRY card = {.type = CARD_PCI_6AXIS};
  double x = 0;
  if (KOR_InitSystem(5, &card, 1) != KOR_OK) return 1; /* a 5 ms tick; group 0 has the card's six axes */
  KOR_SetFeedSpeed(20, 0);
  int status = KOR_LineX(10, 0); /* the command's index, or a negative error */
  if (status >= 0) {
    while ((status = KOR_GetMotionStatus(0)) == KOR_STATUS_MOVING) KOR_TimeDelay(10);
  }
  KOR_GetCurPos(&x, NULL, NULL, NULL, NULL, NULL, 0);
  printf("status %d, error %d, x = %.3f\n", status, KOR_GetErrorCode(0), x);
  KOR_CloseSystem();
  return status != KOR_STATUS_STOPPED || x != 10;
}
