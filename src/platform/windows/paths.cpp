// Paths on Windows: a backslash or a slash between steps, a root that is a drive ("C:\") or a
// share ("\\server\share\"), program files ending in ".exe", the user's data under
// %LOCALAPPDATA%. What every system shares is in paths_common.cpp.
#include <windows.h>

#include "platform/paths.h"
#include "platform/windows/wide_text.h"

namespace {

bool IsDriveLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The length of the root that starts the path: "C:\" (3), "\\server\share\" (up to its last
// separator) or a lone separator (1); 0 when the path has none.
size_t RootLength(std::string_view path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2]))
    return 3;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    const size_t server = path.find_first_of("\\/", 2);
    if (server == std::string_view::npos) return path.size();
    const size_t share = path.find_first_of("\\/", server + 1);
    return share == std::string_view::npos ? path.size() : share + 1;
  }
  if (!path.empty() && IsPathSeparator(path[0])) return 1;
  return 0;
}

// An absolute folder from the environment without its trailing separators, or empty.
std::string AbsoluteFromEnvironment(const wchar_t* name) {
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
  if (length == 0 || length >= needed) return {};
  value.resize(length);
  std::string path = Utf8FromWide(value);
  if (!IsAbsolutePath(path)) return {};
  while (EndsWithSeparator(path)) path.pop_back();
  return path;
}

}  // namespace

bool IsPathSeparator(char ch) { return ch == '\\' || ch == '/'; }

bool IsAbsolutePath(std::string_view path) { return RootLength(path) > 1; }

std::string_view RootOf(std::string_view path) { return path.substr(0, RootLength(path)); }

char PathSeparator() { return '\\'; }

std::string ProgramFileName(std::string_view baseName) { return std::string(baseName) + ".exe"; }

std::string UserHomeFolder() { return AbsoluteFromEnvironment(L"USERPROFILE"); }

std::string UserDataBaseFolder() { return AbsoluteFromEnvironment(L"LOCALAPPDATA"); }

std::string_view UserDataFolderName() { return "Tallyroom"; }

std::string UserDataFolderForHelp() {
  return "%LOCALAPPDATA%\\" + std::string(UserDataFolderName());
}

std::string_view UserDataFolderSetting() { return "LOCALAPPDATA"; }

std::string_view SystemHelpArgument() { return "/?"; }

std::string_view ManualForHelp() { return "README.txt beside the program"; }
