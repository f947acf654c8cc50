// Paths on Windows: a backslash or a slash between steps, a root that is a drive ("C:\") or a
// share ("\\server\share\"), program files ending in ".exe", the user's data under
// %LOCALAPPDATA%. Hidden names are the program's own temporaries, named with a leading point
// as on every system, so that a start finds what a stopped run left.
#include <windows.h>

#include <algorithm>

#include "platform/paths.h"
#include "platform/windows/wide_text.h"

namespace {

constexpr char kSeparator = '\\';

bool IsDriveLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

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

bool IsRootPath(std::string_view path) { return !path.empty() && RootLength(path) == path.size(); }

std::string_view RootOf(std::string_view path) { return path.substr(0, RootLength(path)); }

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.back()) && !IsRootPath(path);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || !IsPathSeparator(path.back())) path += kSeparator;
  path += name;
  return path;
}

std::string DirectoryOf(std::string_view path) {
  const size_t separator = LastSeparator(path);
  if (separator == std::string_view::npos) return ".";
  const size_t root = RootLength(path);
  if (separator < root) return std::string(path.substr(0, root));
  return std::string(path.substr(0, separator));
}

std::string_view NameOf(std::string_view path) {
  const size_t separator = LastSeparator(path);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string SiblingPath(std::string_view path, std::string_view name) {
  const size_t separator = LastSeparator(path);
  const std::string_view dir =
      separator == std::string_view::npos ? "" : path.substr(0, separator + 1);
  return std::string(dir) + std::string(name);
}

std::vector<std::string_view> PathSteps(std::string_view path) {
  std::vector<std::string_view> steps;
  if (path.empty()) return steps;
  size_t at = RootLength(path);
  for (;;) {
    const size_t end = path.find_first_of("\\/", at);
    if (end == std::string_view::npos) {
      steps.push_back(path.substr(at));
      return steps;
    }
    steps.push_back(path.substr(at, end - at));
    at = end + 1;
  }
}

std::vector<std::string> FoldersOnTheWay(std::string_view path) {
  std::vector<std::string> folders;
  if (path.empty()) return folders;
  const size_t root = RootLength(path);
  for (size_t at = path.find_first_of("\\/", std::max<size_t>(root, 1));;
       at = path.find_first_of("\\/", at + 1)) {
    folders.emplace_back(path.substr(0, at));
    if (at == std::string_view::npos) return folders;
  }
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::string HiddenName(std::string_view name) { return "." + std::string(name); }

std::string ProgramFileName(std::string_view baseName) { return std::string(baseName) + ".exe"; }

std::string UserHomeFolder() { return AbsoluteFromEnvironment(L"USERPROFILE"); }

std::string UserDataBaseFolder() { return AbsoluteFromEnvironment(L"LOCALAPPDATA"); }

std::string UserDataFolderForHelp(std::string_view programName) {
  return "%LOCALAPPDATA%\\" + std::string(programName);
}

std::string_view UserDataFolderSetting() { return "LOCALAPPDATA"; }
