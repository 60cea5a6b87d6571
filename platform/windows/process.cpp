// Windows passes one command line, which the system and then the program split again: hence the quoting.
#include "platform/process.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "platform/windows/handle.h"

namespace platform {
namespace {

bool IsPlainWord(const std::wstring& text) {
  return !text.empty() && std::ranges::all_of(text, [](wchar_t c) { return std::iswalnum(c) || c == L'-'; });
}

// Backslashes stand for themselves, except before a quote: there they are doubled.
std::wstring Quoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'"') quoted.append(backslashes + 1, L'\\');
    backslashes = c == L'\\' ? backslashes + 1 : 0;
    quoted += c;
  }
  return quoted.append(backslashes, L'\\') + L'"';
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::filesystem::path>& arguments) {
  std::wstring line = Quoted(program);
  for (const auto& argument : arguments) line += L' ' + (IsPlainWord(argument) ? argument.native() : Quoted(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, /*bInheritHandles=*/FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return ProcessResult::kNotStarted;
  }
  const UniqueHandle process(child.hProcess), thread(child.hThread);
  DWORD code;
  const bool ended =
      WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process.get(), &code);
  return ended && code == 0 ? ProcessResult::kSucceeded : ProcessResult::kFailed;
}

}  // namespace platform
