// Loading and saving *.set files. Each is all or nothing: after a failure the record, its path and the file on disk are
// as they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/cardbench/settings/record.h"

namespace cardbench {

// Why a file operation failed, in words for the user; nothing on success.
using FileFailure = std::optional<std::string>;

// Takes the values as they are, ignores bytes beyond the last field and makes `path` the record's file.
[[nodiscard]] FileFailure LoadSettingsFile(CVARNOX1& record, const std::filesystem::path& path);

// Makes `path` the record's file and clears the changed mark.
[[nodiscard]] FileFailure SaveSettingsFile(CVARNOX1& record, const std::filesystem::path& path);

}  // namespace cardbench
