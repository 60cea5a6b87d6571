#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::filesystem::path>& arguments) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return ProcessResult::kNotStarted;
  }
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return ProcessResult::kFailed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProcessResult::kSucceeded : ProcessResult::kFailed;
}

}  // namespace platform
