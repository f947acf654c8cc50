#include <algorithm>

#include "services/dos_errors.h"
#include "services/files.h"

namespace {

// The attribute bits an entry needs in the mask to be reported: ordinary files need none, and
// neither does a link, which is looked at itself and never followed. -1 for an entry that is
// gone, or cannot be looked at (its error is kept in the search).
int RequiredAttributes(const std::string& dir, const std::string& name, SearchBuffer& search) {
  int required = 0;
  if (IsHiddenName(name)) required |= kAttrHidden;
  FileStatus status;
  if (const FileError error = StatusOfEntry(JoinPath(dir, name), status);
      error != FileError::kNone) {
    if (error != FileError::kNotFound && search.unreadableEntryError == 0) {
      search.unreadableEntryError = DosErrorFromFileError(error);
    }
    return -1;
  }
  if (status.kind == FileKind::kDirectory) {
    required |= kAttrDirectory;
  } else if (status.kind == FileKind::kOther) {
    required |= kAttrSystem;  // devices, pipes and sockets
  }
  return required;
}

}  // namespace

int FindFirst(SearchBuffer& search, std::string_view pattern, int attributeMask) {
  search.matches.clear();
  search.found.clear();
  search.unreadableEntryError = 0;
  if (pattern.empty() || pattern.find('\0') != std::string_view::npos) return kDosFileNotFound;
  const std::string dir = DirectoryOf(pattern);
  const std::string namePattern(NameOf(pattern));
  if (namePattern.empty()) return kDosNoMoreFiles;
  // *.* is every name, with or without a point.
  const std::string matchPattern = namePattern == "*.*" ? std::string(1, '*') : namePattern;

  std::vector<std::string> entries;
  if (const FileError error = ListDirectory(dir, entries); error != FileError::kNone) {
    return error == FileError::kNotFound || error == FileError::kNotDirectory
               ? kDosPathNotFound
               : DosErrorFromFileError(error);
  }
  std::vector<std::string> names;
  for (const std::string& name : entries) {
    if (!NameMatchesPattern(matchPattern, name)) continue;
    const int required = RequiredAttributes(dir, name, search);
    if (required < 0 || (required & ~attributeMask) != 0) continue;
    names.push_back(name);
  }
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
