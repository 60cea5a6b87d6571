#include "platform/message_box.h"

#include <windows.h>

#include <cstdio>

namespace platform {

void ShowMessageBox(const char* title, const char* text) {
  if (MessageBoxA(nullptr, text, title, MB_OK) == IDOK) return;
  std::fprintf(stderr, "%s: %s\n", title, text);
  std::fflush(stderr);  // buffered here, unless it is a console
}

}  // namespace platform
