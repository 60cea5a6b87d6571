// A load reads the whole file before it touches the record. A save writes a new file beside the old one, waits until
// the disk holds it and only then renames it, and reports success once the disk holds the rename, so a full disk, a
// crash or a power cut never leaves half a file, nor brings the old one back after a save was reported. Neither opens
// a pipe or a device: the one blocks the open until another program writes, and a rename would replace the other.
#include "tools/cardbench/settings/file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#include "tools/cardbench/settings/archive.h"
#include "tools/cardbench/settings/disk.h"
#include "tools/cardbench/settings/number_text.h"

namespace cardbench {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const fs::path& path, const char* mode) { return File(OpenFile(path, mode)); }

std::string LastError() { return std::generic_category().message(errno); }

bool IsOtherThanAFile(const fs::file_status& status) { return fs::exists(status) && !fs::is_regular_file(status); }

constexpr char kNotAFile[] = "This is not an ordinary file";

FileFailure Read(const fs::path& path, _SETTINGS_FILE& bytes) {
  std::error_code error;
  if (IsOtherThanAFile(fs::status(path, error))) return kNotAFile;  // else the open reports what is wrong
  const File file = Open(path, "rb");
  if (!file) return LastError();
  const size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) return LastError();
  if (size == bytes.size()) return {};
  return "The file ends after " + FormatLong(size) + " of " + FormatLong(bytes.size()) + " bytes";
}

FileFailure WriteAndClose(File file, const _SETTINGS_FILE& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return LastError();
  if (!FlushToDisk(file.get())) return LastError();
  if (std::fclose(file.release()) != 0) return LastError();
  return {};
}

FileFailure Replace(const fs::path& path, const _SETTINGS_FILE& bytes) {
  std::error_code error;
  const fs::path target = fs::weakly_canonical(path, error);  // a link stays a link
  if (error) return error.message();

  // A rename would also replace a device or a write-protected file.
  const fs::file_status old = fs::status(target, error);
  if (IsOtherThanAFile(old)) return kNotAFile;
  if (fs::exists(old) && !Open(target, "r+b")) return LastError();

  const fs::path draft = target.parent_path() / (".cardbench-" + FormatLong(std::random_device()()));
  File file(CreateNewFile(draft));
  if (!file) return LastError();
  if (fs::exists(old)) fs::permissions(draft, old.permissions(), error);  // not every file system has them

  FileFailure failure = WriteAndClose(std::move(file), bytes);
  if (!failure) {
    error = MoveIntoPlace(draft, target);
    if (error) failure = error.message();
  }
  if (failure) fs::remove(draft, error);
  return failure;
}

}  // namespace

FileFailure LoadSettingsFile(CVARNOX1& record, const fs::path& path) {
  _SETTINGS_FILE bytes{};
  if (FileFailure failure = Read(path, bytes)) return failure;
  Archive archive(bytes, Archive::Direction::kLoad);
  record.Serialize(archive);
  record.filePath = path;
  return {};
}

FileFailure SaveSettingsFile(CVARNOX1& record, const fs::path& path) {
  _SETTINGS_FILE bytes{};
  Archive archive(bytes, Archive::Direction::kStore);
  record.Serialize(archive);
  if (FileFailure failure = Replace(path, bytes)) return failure;
  record.filePath = path;
  record.changed = false;
  return {};
}

}  // namespace cardbench
