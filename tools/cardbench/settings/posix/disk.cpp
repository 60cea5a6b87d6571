// Through a descriptor, which can be created exclusively and synced. A rename is held in the folder, which is synced
// after it.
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

std::error_code MoveIntoPlace(const std::filesystem::path& draft, const std::filesystem::path& target) {
  if (std::rename(draft.c_str(), target.c_str()) != 0) return {errno, std::generic_category()};

  // A folder that the user may write to but not read cannot be opened for the sync, and some file systems cannot
  // sync a folder: there the rename reaches the disk in its own time.
  const std::filesystem::path parent = target.parent_path();
  const int folder = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return {};
  const int error = fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
  close(folder);
  return {error, std::generic_category()};
}

}  // namespace cardbench
