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

namespace {

// The names of dir that match the pattern (* for every name) and the mask, into
// search.matches; sorted and then reversed for FindNext to take from the back, or in the
// directory's order.
int Search(SearchBuffer& search, const std::string& dir, const std::string& matchPattern,
           int attributeMask, bool sorted) {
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
  std::vector<std::string>& names = search.matches;
  for (DirectoryEntry& entry : entries) {
    if (matchPattern != "*" && !NameMatchesPattern(matchPattern, entry.name)) continue;
    if ((RequiredAttributes(entry) & ~attributeMask) != 0) continue;
    names.push_back(std::move(entry.name));
  }
  if (names.empty()) return kDosNoMoreFiles;
  if (sorted) std::sort(names.rbegin(), names.rend());  // taken from the back
  return 0;
}

void StartSearch(SearchBuffer& search) {
  search.matches.clear();
  search.found.clear();
  search.unreadableEntryError = 0;
  search.entriesListed = 0;
}

}  // namespace

int FindFirst(SearchBuffer& search, std::string_view pattern, int attributeMask) {
  StartSearch(search);
  if (pattern.empty() || pattern.find('\0') != std::string_view::npos) return kDosFileNotFound;
  const std::string dir = DirectoryOf(pattern);
  const std::string namePattern(NameOf(pattern));
  if (namePattern.empty()) return kDosNoMoreFiles;
  // *.* is every name, with or without a point.
  const std::string matchPattern = namePattern == "*.*" ? std::string(1, '*') : namePattern;
  const int code = Search(search, dir, matchPattern, attributeMask, true);
  return code == 0 ? FindNext(search) : code;
}

int FindEveryName(SearchBuffer& search, std::string_view dir, int attributeMask) {
  StartSearch(search);
  if (dir.empty() || dir.find('\0') != std::string_view::npos) return kDosPathNotFound;
  return Search(search, std::string(dir), "*", attributeMask, false);
}

int FindNext(SearchBuffer& search) {
  if (search.matches.empty()) return kDosNoMoreFiles;
  search.found = std::move(search.matches.back());
  search.matches.pop_back();
  return 0;
}

std::string FoundName(const SearchBuffer& search) { return search.found; }
