#include "platform/message_box.h"

#include <cstdio>

namespace platform {

void ShowMessageBox(const char* title, const char* text) { std::fprintf(stderr, "%s: %s\n", title, text); }

}  // namespace platform
