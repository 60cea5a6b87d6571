// What a settings file needs of the operating system: paths of any letters, a file that is surely new, and bytes that
// are on the disk before a rename makes them the file. posix/ and windows/ hold the two forms.
#pragma once

#include <cstdio>
#include <filesystem>

namespace cardbench {

// As std::fopen, for a path of any letters.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Creates the file for binary writing, or fails when it exists already. Null, with errno set, on failure.
std::FILE* CreateNewFile(const std::filesystem::path& path);

// Writes the stream's buffer out and returns once the disk holds it. False, with errno set, when either fails.
bool FlushToDisk(std::FILE* file);

}  // namespace cardbench
