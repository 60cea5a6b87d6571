// Runs another program. No shell is involved, so no character of a path or an argument has a meaning of its own.
#pragma once

#include <filesystem>
#include <vector>

namespace platform {

enum class ProcessResult { kNotStarted, kFailed, kSucceeded };

// Starts the program in the caller's directory and environment, and waits for its end. It has succeeded when it
// returns 0. Windows adds ".exe" to its name. The arguments are paths for the sake of the system's own character type.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::filesystem::path>& arguments);

}  // namespace platform
