#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "services/files.h"

namespace {

// The attribute bits an entry needs in the mask to be reported: ordinary files need none.
int RequiredAttributes(const std::string& dir, const std::string& name) {
  int required = 0;
  if (name.front() == '.') required |= kAttrHidden;
  struct stat info {};
  if (::stat(JoinPath(dir, name).c_str(), &info) != 0) return -1;
  if (S_ISDIR(info.st_mode)) {
    required |= kAttrDirectory;
  } else if (!S_ISREG(info.st_mode)) {
    required |= kAttrSystem;  // devices, pipes and sockets
  }
  return required;
}

}  // namespace

int FindFirst(SearchBuffer& search, std::string_view pattern, int attributeMask) {
  search.matches.clear();
  search.found.clear();
  if (pattern.empty() || pattern.find('\0') != std::string_view::npos) return kDosFileNotFound;
  const size_t slash = pattern.rfind(kPathSeparator);
  std::string dir = ".";
  std::string namePattern(pattern);
  if (slash != std::string_view::npos) {
    dir = slash == 0 ? "/" : std::string(pattern.substr(0, slash));
    namePattern = std::string(pattern.substr(slash + 1));
  }
  if (namePattern.empty()) return kDosNoMoreFiles;
  // *.* is every name, with or without a point.
  const std::string matchPattern = namePattern == "*.*" ? std::string(1, '*') : namePattern;

  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) {
    return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(errno);
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (::fnmatch(matchPattern.c_str(), name.c_str(), 0) != 0) continue;
    const int required = RequiredAttributes(dir, name);
    if (required < 0 || (required & ~attributeMask) != 0) continue;
    names.push_back(name);
  }
  ::closedir(stream);
  if (names.empty()) return kDosNoMoreFiles;
  std::sort(names.begin(), names.end());
  search.matches.assign(names.rbegin(), names.rend());  // taken from the back
  return FindNext(search);
}

int FindNext(SearchBuffer& search) {
  if (search.matches.empty()) return kDosNoMoreFiles;
  search.found = std::move(search.matches.back());
  search.matches.pop_back();
  return 0;
}

std::string FoundName(const SearchBuffer& search) { return search.found; }
