// What a save must survive where the file system has size limits, links, permissions, pipes and power cuts.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <string>
#include <vector>

#include "tests/tools/cardbench/fixtures.h"
#include "tools/cardbench/settings/disk.h"
#include "tools/cardbench/settings/file.h"

namespace {

// The calls that reach the disk, in their order, while a test watches. The linker sends the program's calls of
// fsync and rename here.
std::vector<std::string>* watched = nullptr;

}  // namespace

extern "C" int __real_fsync(int descriptor);
extern "C" int __real_rename(const char* from, const char* to);

extern "C" int __wrap_fsync(int descriptor) {
  struct stat status {};
  if (watched && fstat(descriptor, &status) == 0) {
    watched->push_back(S_ISDIR(status.st_mode) ? "sync folder " + std::to_string(status.st_ino) : "sync file");
  }
  return __real_fsync(descriptor);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
  if (watched) watched->push_back("rename to " + std::filesystem::path(to).filename().string());
  return __real_rename(from, to);
}

namespace cardbench {
namespace {

namespace fs = std::filesystem;

TEST_F(SettingsFile, ASaveThatFailsHalfWayLeavesTheOldFileAndNoOther) {
  WriteFile(path_, "precious");
  record_.changed = true;

  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  const rlimit tight{1000, usual.rlim_max};
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &tight);
  const FileFailure failure = SaveSettingsFile(record_, path_);
  setrlimit(RLIMIT_FSIZE, &usual);
  std::signal(SIGXFSZ, handler);

  EXPECT_NE(failure, std::nullopt);
  EXPECT_NE(SaveSettingsFile(record_, folder_.path), std::nullopt);
  EXPECT_EQ(ReadFile(path_), "precious");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path), {}), 1);
  EXPECT_TRUE(record_.changed);
  EXPECT_TRUE(record_.filePath.empty());
}

TEST_F(SettingsFile, SavingKeepsALinkAndThePermissions) {
  constexpr auto kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  WriteFile(path_, "old");
  fs::permissions(path_, kPrivate);
  fs::create_symlink(path_, folder_.path / "link.set");
  ASSERT_EQ(SaveSettingsFile(record_, folder_.path / "link.set"), std::nullopt);
  EXPECT_EQ(fs::file_size(path_), _SETTINGS_FILE().size());
  EXPECT_EQ(fs::status(path_).permissions(), kPrivate);
}

// Else a power cut just after the save can bring the old file back.
TEST_F(SettingsFile, ASaveIsReportedOnceTheFolderOnDiskHoldsTheNewFile) {
  WriteFile(path_, "old");
  std::vector<std::string> calls;
  watched = &calls;
  const FileFailure failure = SaveSettingsFile(record_, path_);
  watched = nullptr;
  ASSERT_EQ(failure, std::nullopt);
  struct stat folder {};
  ASSERT_EQ(stat(folder_.path.c_str(), &folder), 0);
  EXPECT_THAT(calls,
              testing::ElementsAre("sync file", "rename to axis.set", "sync folder " + std::to_string(folder.st_ino)));
}

// Opening a pipe waits for a program that writes to it, and so would freeze the window.
TEST_F(SettingsFile, APipeIsNeitherOpenedNorReplaced) {
  ASSERT_EQ(mkfifo(path_.c_str(), S_IRUSR | S_IWUSR), 0);
  Flood(record_, 7);
  const std::string before = Stored(record_);
  auto load = std::async(std::launch::async, [this] { return LoadSettingsFile(record_, path_); });
  while (load.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);  // lets a load that waits go on, to fail
    if (writer >= 0) close(writer);
  }
  EXPECT_EQ(load.get(), "This is not an ordinary file");
  EXPECT_EQ(SaveSettingsFile(record_, path_), "This is not an ordinary file");
  EXPECT_EQ(Stored(record_), before);
  EXPECT_TRUE(record_.filePath.empty());
  EXPECT_TRUE(fs::is_fifo(path_));
}

// A pipe has no disk to wait for, so only a flush that asks for one can fail on it.
TEST(Disk, AFlushWaitsForTheDisk) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* const stream = fdopen(ends[1], "wb");
  std::fputc('x', stream);
  EXPECT_FALSE(FlushToDisk(stream));
  EXPECT_EQ(errno, EINVAL);
  std::fclose(stream);
  close(ends[0]);
}

}  // namespace
}  // namespace cardbench
