#include "tools/kinstall/installer.h"

int main() { return kinstall::InstallDriver(); }
