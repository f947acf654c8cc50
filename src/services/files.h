// File, directory, character and date services. Every operation reports failure as a result
// (false, or a DOS extended error code with 0 for success); none ends the program or shows
// anything. Whole text files, whose failures end the program, are in services/text_files.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// Names are paths as platform/paths.h makes them, used whole; an empty name is never found.
// True when the name is an ordinary file (or a link to one) that can be opened for reading;
// a folder, device or named pipe is no file, and asking never waits.
bool FileExists(std::string_view name);
// What has the name, a symbolic link at it not followed.
enum class EntryKind { kNone, kOrdinaryFile, kDirectory, kLink, kOther };
EntryKind EntryKindOf(std::string_view name);
// True when anything has the name: a file, folder, device, pipe or link (even one to nothing).
bool NameTaken(std::string_view name);
// True when a file may be made or replaced under the name: nothing has it, or an ordinary file
// that is no link.
bool OrdinaryFileOrFree(std::string_view name);
// False for an empty name, a name with ? or *, and a name ending in a separator (the root
// itself exists).
bool DirExists(std::string_view name);
// True when a file can be created in the directory and a byte written to it (the trial file is
// made new, never through a link, and removed again).
bool DirectoryWritable(std::string_view name);
int MakeDir(std::string_view name);
// True when both names lead to one existing directory (through links or other spellings).
bool SameDirectory(std::string_view first, std::string_view second);
int DeleteFile(std::string_view name);
// Locks the ordinary file (made when missing) for as long as the program runs: 0, or 33 when
// another program holds it, or the code of the failure (5 when a link, folder, device or pipe
// has the name).
int LockForThisRun(std::string_view name);
// Copies in blocks of 16,384 bytes, replacing the destination, and gives the copy the source's
// modification time. The copy is written under a temporary name beside the destination, flushed
// to the disk and renamed over it only when whole: a failure leaves an older file of that name
// as it was and no temporary file. A copy onto the source itself fails with 32 and leaves it
// whole; a destination that is not an ordinary file (a link, even to one, a folder, device or
// named pipe) fails with 5 and is left as it is.
int CopyFile(std::string_view source, std::string_view destination);
// The same, but the copy takes the destination's name only when nothing has it at the moment of
// the rename (80 when something has, which is left as it was): two programs copying to one
// name never overwrite each other.
int CopyFileToFreeName(std::string_view source, std::string_view destination);

// The state of one directory search, owned by the caller.
struct SearchBuffer {
  std::vector<std::string> matches;  // names still to report, the next one last
  std::string found;                 // the name found last
  // The DOS error of the first matching entry that could not be looked at (a failing disk),
  // which the search leaves out; 0 when none. A caller that must see every file checks it.
  int unreadableEntryError = 0;
  size_t entriesListed = 0;  // every name the folder held, matching or not
};
constexpr int kAttrHidden = 2;
constexpr int kAttrSystem = 4;
constexpr int kAttrDirectory = 16;
// Pattern: a directory and a name with * and ? wildcards (*.* matches every name). Attribute 0
// finds ordinary files only; a symbolic link counts as one, wherever it points, so that
// deleting what is found removes the link and never what it leads to. Hidden files are those
// whose name is hidden (IsHiddenName); devices, pipes and sockets are system files. The names
// are reported in sorted order, "." and ".." never; a missing directory gives 3, no match 18.
int FindFirst(SearchBuffer& search, std::string_view pattern, int attributeMask);
int FindNext(SearchBuffer& search);  // 18 when there are no more entries
std::string FoundName(const SearchBuffer& search);
// Every name of the directory that FindFirst with *.* and the mask would find, in the
// directory's own order (a folder of thousands is not sorted for a caller that looks at each
// name once); search.matches holds them, and the error and the count are set as FindFirst
// sets them. Returns what FindFirst would (0 when a name was found).
int FindEveryName(SearchBuffer& search, std::string_view dir, int attributeMask);

// The full path of the running program file, as the system reports it; empty when unknown.
std::string ProgramPath();

// The DOS extended error code of a failure on the name (services/dos_errors.h): a missing file
// whose directory is missing too gives 3.
int DosErrorForName(FileError error, std::string_view name);
// Makes a new directory entry (or a rename) in the path's directory as lasting as the data it
// names; a failure can only be ignored.
void SyncDirectoryOf(std::string_view path);

// Character services: classes are 1 letter, 2 digit, 4 other printable (33..126),
// 8 control (0..31, 127), 16 codes 128..255, 32 blank.
int CharAt(std::string_view text, int position);
void ReverseText(std::string& text);
int CharClass(unsigned char ch);
constexpr int kClassLetter = 1;
constexpr int kClassDigit = 2;
constexpr int kClassOther = 4;
constexpr int kClassControl = 8;
constexpr int kClassHigh = 16;
constexpr int kClassBlank = 32;
int FindClass(std::string_view text, int classMask);

void ParseDate(std::string_view text, int& month, int& day, int& year);
int32_t DayNumber(int month, int day, int year);
