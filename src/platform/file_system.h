// The file system of the platform: open files by handle, whole reads and writes, directory
// entries, file times, where the program is. Every operation reports its failure as a
// FileError (kNone for success) and never ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

// The reasons for a failure that the program tells apart.
enum class FileError {
  kNone,
  kNotFound,      // no such file
  kNotDirectory,  // a step of the path is not a directory
  kNameTooLong,
  kLinkLoop,
  kTooManyOpen,
  kPermission,
  kIsDirectory,
  kNotEmpty,
  kBadHandle,
  kNoMemory,
  kNoDevice,
  kBusy,
  kCrossDevice,
  kReadOnly,
  kNoSpace,  // disk full, quota or file size limit
  kInUse,    // a running program file
  kExists,
  kInvalid,
  kIo,
  kTimedOut,
  kNotRegular,  // a link, folder, device or named pipe where an ordinary file was wanted
  kOther,
};

// The reason for an errno value of the system.
FileError FileErrorFromErrno(int err);

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

enum OpenFlags : unsigned {
  kOpenRead = 1,
  kOpenWrite = 2,
  kOpenReadWrite = kOpenRead | kOpenWrite,
  kOpenCreate = 4,
  kOpenTruncate = 8,
  kOpenAppend = 16,
  kOpenExclusive = 32,   // with kOpenCreate: fails with kExists when the name is taken
  kOpenDirectory = 128,  // the directory itself, for SyncFile
};

// Names are used whole. An empty name or one holding a NUL byte names nothing (kNotFound).
// The handle is not inherited by child programs. Only an ordinary file is opened (with
// kOpenDirectory only a directory): a device, named pipe or socket fails with kNotRegular at
// once, without waiting for the other end of a pipe. Reading follows a symbolic link to an
// ordinary file; writing or creating never goes through one (kNotRegular).
FileError OpenFile(std::string_view name, unsigned flags, FileHandle& handle);
// An interrupted close counts as done.
FileError CloseFile(FileHandle handle);
// Read until the size is reached or the file ends; done is what was read.
FileError ReadFull(FileHandle handle, void* data, size_t size, size_t& done);
FileError ReadFullAt(FileHandle handle, int64_t offset, void* data, size_t size, size_t& done);
// Writes every byte; a write that takes nothing is a full disk (kNoSpace).
FileError WriteAll(FileHandle handle, const void* data, size_t size);
FileError WriteAllAt(FileHandle handle, int64_t offset, const void* data, size_t size);
FileError TruncateFile(FileHandle handle, int64_t length);
// Waits until what was written is on the disk.
FileError SyncFile(FileHandle handle);
// Waits until the folder's entries (a new name, a rename, a removal) are on the disk, where the
// system keeps them apart from the files' data. Windows cannot flush a folder: there it does
// nothing, and a rename is made to last by asking the system to write it through instead.
FileError SyncDirectory(std::string_view dir);

enum class FileKind { kRegular, kDirectory, kLink, kOther };
struct FileTimes {
  int64_t accessSeconds = 0;
  int64_t accessNanoseconds = 0;
  int64_t modifySeconds = 0;
  int64_t modifyNanoseconds = 0;
};
struct FileStatus {
  FileKind kind = FileKind::kOther;
  int64_t size = 0;
  // Two names with the same device and file number are one file.
  uint64_t device = 0;
  uint64_t fileNumber = 0;
  FileTimes times;
};
// True when the two are one file, reached by two names or two handles.
bool SameFile(const FileStatus& first, const FileStatus& second);
FileError StatusOfFile(FileHandle handle, FileStatus& status);
// Follows symbolic links.
FileError StatusOfName(std::string_view name, FileStatus& status);
// The entry itself: a symbolic link is kLink, wherever it points (or when it points nowhere).
FileError StatusOfEntry(std::string_view name, FileStatus& status);
FileError SetFileTimes(FileHandle handle, const FileTimes& times);

FileError RenameFile(std::string_view from, std::string_view to);
// Renames only when nothing has the new name at that moment, the look and the rename one step:
// kExists when something has it, which is left as it was. Two programs never take one name.
// Where the file system can do neither that nor a second name (FAT, some network shares), the
// look and the rename are two steps: there only a lock that both programs take keeps them apart.
FileError RenameWithoutReplacing(std::string_view from, std::string_view to);
FileError RemoveFile(std::string_view name);
FileError MakeDirectory(std::string_view name);
// Removes an empty directory (a link is not followed: it is not a directory).
FileError RemoveDirectory(std::string_view name);
// The same, for the user alone to read, write and enter.
FileError MakePrivateDirectory(std::string_view name);
// True when the user may create and remove names in the folder.
bool CanWriteInFolder(std::string_view dir);
// The names in the directory, "." and ".." left out, in the order the system gives them.
FileError ListDirectory(std::string_view dir, std::vector<std::string>& names);
// The same with the kind of each entry (a link not followed), taken from the listing itself
// where the system gives it there rather than looked up for each name.
struct DirectoryEntry {
  std::string name;
  FileKind kind = FileKind::kOther;
};
FileError ListDirectoryEntries(std::string_view dir, std::vector<DirectoryEntry>& entries);
// True when the name matches the pattern of * and ? wildcards.
bool NameMatchesPattern(std::string_view pattern, std::string_view name);

// Locks the ordinary file (made when missing) for this process until it ends, so that a second
// copy of the program on the same folder knows of the first. kBusy: another process holds it;
// kNotRegular: a link, folder, device or pipe has the name; any other failure of the open is
// reported as it is. Where the file system has no locks, nothing is locked and the result is
// kNone.
FileError HoldExclusiveLock(std::string_view name);

// Locks the folder for this process until the handle is closed, waiting while another process
// holds it, at most the milliseconds given (then kBusy). POSIX locks the folder itself; Windows,
// which cannot lock a folder, holds a hidden file in it open alone, and the file goes with the
// handle. Where the file system has no locks, nothing is locked and the result is kNone.
FileError LockFolderWaiting(std::string_view dir, int milliseconds, FileHandle& handle);

// The full path of the running program file; empty when unknown.
std::string ProgramFilePath();
// The folder the program was started in; empty when unknown.
std::string CurrentDirectory();
// The system's folder for temporary files; empty when it has none that is there.
std::string SystemTemporaryFolder();
// A number that no other running program has, for names of temporary files.
int ProcessNumber();
