// Through a descriptor, which can be created exclusively and synced.
#include "tools/cardbench/settings/disk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cardbench {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  constexpr mode_t kAnyoneMayReadAndWrite = 0666;  // less the user's mask, as for any new file
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kAnyoneMayReadAndWrite);
  if (descriptor < 0) return nullptr;
  std::FILE* const file = fdopen(descriptor, "wb");
  if (!file) {
    const int error = errno;
    close(descriptor);
    errno = error;
  }
  return file;
}

bool FlushToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

}  // namespace cardbench
