// Paths on Linux: one separator, one root, program files have no extension, the user's data
// folder follows the XDG base-directory rules. What every system shares is in paths_common.cpp.
#include <cstdlib>

#include "platform/paths.h"

namespace {

// An absolute path from the environment without its trailing separators, or empty: the
// base-directory rules ignore a relative one.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !IsAbsolutePath(value)) return {};
  std::string path = value;
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

}  // namespace

bool IsPathSeparator(char ch) { return ch == '/'; }

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.front());
}

std::string_view RootOf(std::string_view path) {
  return IsAbsolutePath(path) ? path.substr(0, 1) : std::string_view();
}

char PathSeparator() { return '/'; }

std::string ProgramFileName(std::string_view baseName) { return std::string(baseName); }

std::string UserHomeFolder() { return AbsoluteFromEnvironment("HOME"); }

std::string UserDataBaseFolder() {
  std::string base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (!base.empty()) return base;
  const std::string home = UserHomeFolder();
  if (home.empty()) return {};
  return JoinPath(JoinPath(home, ".local"), "share");
}

std::string_view UserDataFolderName() { return "tallyroom"; }

std::string UserDataFolderForHelp() {
  const std::string name(UserDataFolderName());
  return "$XDG_DATA_HOME/" + name + " (by default\n~/.local/share/" + name + ")";
}

std::string_view UserDataFolderSetting() { return "HOME (Or XDG_DATA_HOME)"; }

std::string_view SystemHelpArgument() { return {}; }

std::string_view ManualForHelp() { return "man tallyroom (doc/tallyroom.1 in the source tree)"; }
