#include <algorithm>

#include "services/dos_errors.h"
#include "services/files.h"

namespace {

// The attribute bits an entry needs in the mask to be reported: ordinary files need none, and
// neither does a link, which is looked at itself and never followed.
int RequiredAttributes(const DirectoryEntry& entry) {
  int required = 0;
  if (IsHiddenName(entry.name)) required |= kAttrHidden;
  if (entry.kind == FileKind::kDirectory) {
    required |= kAttrDirectory;
  } else if (entry.kind == FileKind::kOther) {
    required |= kAttrSystem;  // devices, pipes and sockets
  }
  return required;
}

}  // namespace

int FindFirst(SearchBuffer& search, std::string_view pattern, int attributeMask) {
  search.matches.clear();
  search.found.clear();
  search.unreadableEntryError = 0;
  search.entriesListed = 0;
  if (pattern.empty() || pattern.find('\0') != std::string_view::npos) return kDosFileNotFound;
  const std::string dir = DirectoryOf(pattern);
  const std::string namePattern(NameOf(pattern));
  if (namePattern.empty()) return kDosNoMoreFiles;
  // *.* is every name, with or without a point.
  const std::string matchPattern = namePattern == "*.*" ? std::string(1, '*') : namePattern;

  // The kinds come with the listing: a folder of thousands of files is not looked at file by file.
  std::vector<DirectoryEntry> entries;
  if (const FileError error = ListDirectoryEntries(dir, entries); error != FileError::kNone) {
    if (error == FileError::kNotFound || error == FileError::kNotDirectory) return kDosPathNotFound;
    // A folder that cannot be read whole may hold a bet file: the search says so, so that no
    // caller takes it for an empty one.
    search.unreadableEntryError = DosErrorFromFileError(error);
    return search.unreadableEntryError;
  }
  search.entriesListed = entries.size();
  std::vector<std::string> names;
  for (DirectoryEntry& entry : entries) {
    if (matchPattern != "*" && !NameMatchesPattern(matchPattern, entry.name)) continue;
    if ((RequiredAttributes(entry) & ~attributeMask) != 0) continue;
    names.push_back(std::move(entry.name));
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
