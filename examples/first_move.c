#include <mover.h>
#include <stdio.h>

int main(void) {
  const _CARD_ENTRY card = {.type = CARD_PCI_6AXIS};
  double x = 0;
  if (KOR_InitSystem(5, &card, 1) != KOR_OK) return 1; /* a 5 ms tick; group 0 has the card's six axes */
  KOR_SetFeedSpeed(20, 0);
  KOR_LineX(10, 0);
  while (KOR_GetMotionStatus(0) == KOR_STATUS_MOVING) KOR_TimeDelay(10);
  KOR_GetCurPos(&x, NULL, NULL, NULL, NULL, NULL, 0);
  printf("x = %.3f\n", x);
  KOR_CloseSystem();
  return x != 10;
}
