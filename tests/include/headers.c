#include "chipway.h"
#include "virtualcard.h"
