// What a settings file needs of the operating system: paths of any letters, a file that is surely new, bytes that are
// on the disk before a rename makes them the file, and a rename that is on the disk before a save is reported.
// posix/ and windows/ hold the two forms.
#pragma once

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace cardbench {

// As std::fopen, for a path of any letters.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Creates the file for binary writing, or fails when it exists already. Null, with errno set, on failure.
std::FILE* CreateNewFile(const std::filesystem::path& path);

// Writes the stream's buffer out and returns once the disk holds it. False, with errno set, when either fails.
bool FlushToDisk(std::FILE* file);

// Renames the draft to the target, replacing any file there, and returns once the disk holds the new name, where the
// system can make sure of that. On failure the target is as it was, unless only the last step failed, which leaves it
// renamed but perhaps not yet on the disk.
std::error_code MoveIntoPlace(const std::filesystem::path& draft, const std::filesystem::path& target);

}  // namespace cardbench
