#pragma once

#include <windows.h>

#include <memory>

namespace platform {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};

using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace platform
