#include "tools/kinstall/installer.h"

#include <cstdlib>

#include "platform/message_box.h"
#include "platform/process.h"

namespace kinstall {

int InstallDriver() {
  using std::filesystem::path;
  std::error_code error;
  path directory = std::filesystem::current_path(error);
  if (error) return ReportNotStarted();
  directory += path::preferred_separator;

  const auto result = platform::RunProcess(directory / "wdreg", {"-inf", directory / "windrvr6.inf", "install"});
  if (result == platform::ProcessResult::kNotStarted) return ReportNotStarted();
  return result == platform::ProcessResult::kSucceeded ? EXIT_SUCCESS : EXIT_FAILURE;
}

int ReportNotStarted() {
  platform::ShowMessageBox("FAILED", "CreateProcess failed, WinDriver will not install on your computer!!");
  return EXIT_FAILURE;
}

}  // namespace kinstall
