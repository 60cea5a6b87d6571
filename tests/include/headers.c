#include "chipway.h"
#include "mover.h"
#include "virtualcard.h"
