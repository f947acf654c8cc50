// The path arithmetic that every system shares, written once over the system's own answers:
// which characters separate steps (IsPathSeparator), the root that starts a path (RootOf) and
// the separator put between the steps of a path this program makes (PathSeparator).
#include "platform/paths.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

size_t LastSeparator(std::string_view path) {
  for (size_t at = path.size(); at > 0; --at) {
    if (IsPathSeparator(path[at - 1])) return at - 1;
  }
  return kNone;
}

// The first separator at or after from.
size_t NextSeparator(std::string_view path, size_t from) {
  for (size_t at = from; at < path.size(); ++at) {
    if (IsPathSeparator(path[at])) return at;
  }
  return kNone;
}

}  // namespace

bool IsRootPath(std::string_view path) {
  return !path.empty() && RootOf(path).size() == path.size();
}

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && IsPathSeparator(path.back()) && !IsRootPath(path);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || !IsPathSeparator(path.back())) path += PathSeparator();
  path += name;
  return path;
}

std::string DirectoryOf(std::string_view path) {
  const size_t separator = LastSeparator(path);
  if (separator == kNone) return ".";
  const std::string_view root = RootOf(path);
  if (separator < root.size()) return std::string(root);
  return std::string(path.substr(0, separator));
}

std::string_view NameOf(std::string_view path) {
  const size_t separator = LastSeparator(path);
  return separator == kNone ? path : path.substr(separator + 1);
}

std::string SiblingPath(std::string_view path, std::string_view name) {
  const size_t separator = LastSeparator(path);
  const std::string_view dir = separator == kNone ? "" : path.substr(0, separator + 1);
  return std::string(dir) + std::string(name);
}

std::vector<std::string_view> PathSteps(std::string_view path) {
  std::vector<std::string_view> steps;
  if (path.empty()) return steps;
  size_t at = RootOf(path).size();
  for (;;) {
    const size_t end = NextSeparator(path, at);
    if (end == kNone) {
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
  for (size_t at = NextSeparator(path, RootOf(path).size());; at = NextSeparator(path, at + 1)) {
    folders.emplace_back(path.substr(0, at));
    if (at == kNone) return folders;
  }
}

// Hidden names are the program's own temporaries, named with a leading point on every system (on
// Windows too, where the point hides nothing), so that a start finds what a stopped run left.
bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::string HiddenName(std::string_view name) { return "." + std::string(name); }
