// Paths on Linux: one separator, one root, hidden names start with a point, program files have
// no extension, the user's data folder follows the XDG base-directory rules.
#include <cstdlib>

#include "platform/paths.h"

namespace {

// An absolute path from the environment without its trailing separators, or empty: the
// base-directory rules ignore a relative one.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !IsAbsolutePath(value)) return {};
  // Trailing separators are dropped but the first character stays: "/data//" becomes "/data", and
  // "/" remains "/".
  std::string path = value;
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  return path;
}

}  // namespace

bool IsPathSeparator(char ch) { return ch == kPathSeparator; }

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.front());
}

bool IsRootPath(std::string_view path) { return path.size() == 1 && IsPathSeparator(path[0]); }

// The result is a view into path, so it lives only as long as the caller's text; a relative path
// has an empty root.
std::string_view RootOf(std::string_view path) {
  return IsAbsolutePath(path) ? path.substr(0, 1) : std::string_view();
}

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.back()) && !IsRootPath(path);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // An empty dir gets a separator too, so joining "" and "a" gives "/a", an absolute path.
  if (path.empty() || !IsPathSeparator(path.back())) path += kPathSeparator;
  path += name;
  return path;
}

// Cuts at the last separator without tidying the path: "a/b" gives "a", "a/b/" gives "a/b", and a
// bare "a" gives ".".
std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind(kPathSeparator);
  if (slash == std::string_view::npos) return ".";
  // For "/a", cutting before the separator would leave an empty text, so the root itself is given.
  if (slash == 0) return std::string(1, kPathSeparator);
  return std::string(path.substr(0, slash));
}

std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind(kPathSeparator);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Keeps the separator with the folder part, so a path without one yields the bare name, with no
// "./" in front.
std::string SiblingPath(std::string_view path, std::string_view name) {
  const size_t slash = path.rfind(kPathSeparator);
  const std::string_view dir = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
  return std::string(dir) + std::string(name);
}

// Empty steps are kept, so a caller can see doubled and trailing separators: "/a//b/" gives "a",
// "", "b", "", and "/" gives one empty step. The views point into path.
std::vector<std::string_view> PathSteps(std::string_view path) {
  std::vector<std::string_view> steps;
  if (path.empty()) return steps;
  size_t at = IsAbsolutePath(path) ? 1 : 0;
  for (;;) {
    const size_t end = path.find(kPathSeparator, at);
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
  // The search starts at 1, so the leading separator of "/a/b" gives no empty folder. The result
  // is "/a", then "/a/b": the whole path comes last, when no separator is left.
  for (size_t slash = path.find(kPathSeparator, 1);; slash = path.find(kPathSeparator, slash + 1)) {
    folders.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return folders;
  }
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::string HiddenName(std::string_view name) { return "." + std::string(name); }

std::string ProgramFileName(std::string_view baseName) { return std::string(baseName); }

std::string UserHomeFolder() { return AbsoluteFromEnvironment("HOME"); }

std::string UserDataBaseFolder() {
  std::string base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (!base.empty()) return base;
  const std::string home = UserHomeFolder();
  if (home.empty()) return {};
  return JoinPath(JoinPath(home, ".local"), "share");
}

std::string UserDataFolderForHelp(std::string_view programName) {
  const std::string name(programName);
  return "$XDG_DATA_HOME/" + name + " (by default\n~/.local/share/" + name + ")";
}

std::string_view UserDataFolderSetting() { return "HOME (Or XDG_DATA_HOME)"; }
