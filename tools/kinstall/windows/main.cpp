#include <windows.h>

#include "tools/kinstall/installer.h"

namespace {

constexpr DWORD kNotNtFamily = 0x80000000;
constexpr BYTE kOldestMajor = 5, kNewestMajor = 6;

// Windows 8.1 and later report 6.2 to a program whose manifest does not name them, as this one's does not.
bool IsSupportedWindows() {
  const DWORD version = GetVersion();
  return (version & kNotNtFamily) == 0 && LOBYTE(version) >= kOldestMajor && LOBYTE(version) <= kNewestMajor;
}

}  // namespace

int wmain() { return IsSupportedWindows() ? kinstall::InstallDriver() : kinstall::ReportNotStarted(); }
