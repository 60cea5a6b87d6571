// What a save must survive where the file system has size limits, links and permissions.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "tests/tools/cardbench/fixtures.h"
#include "tools/cardbench/settings/disk.h"
#include "tools/cardbench/settings/file.h"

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
