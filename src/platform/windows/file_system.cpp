// The file system on Windows: the wide calls, names in UTF-8 inside and UTF-16 at the calls.
// A handle is the C runtime's number for the system's handle, so that it fits the program's
// FileHandle; closing it closes the system's handle.
#include <windows.h>
// After windows.h, which it needs.
#include <io.h>
#include <sddl.h>
// windows.h names RemoveDirectoryA or RemoveDirectoryW so; the program's own call is meant.
#undef RemoveDirectory

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/windows/private_folder.h"
#include "platform/windows/system_errors.h"
#include "platform/windows/wide_text.h"

namespace {

// 100-nanosecond steps from 1601-01-01 (the system's times) to 1970-01-01 (the program's).
constexpr int64_t kEpochSteps = 116444736000000000;
constexpr int64_t kStepsPerSecond = 10000000;
constexpr int64_t kNanosecondsPerStep = 100;
// The most one call reads or writes.
constexpr size_t kLargestTransfer = 1u << 30;

HANDLE SystemHandle(FileHandle handle) {
  if (handle < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(handle));
}

DWORD Access(unsigned flags) {
  DWORD access = 0;
  if (flags & kOpenRead) access |= GENERIC_READ;
  if (flags & kOpenAppend) {
    // Without the right to write at a place, every write goes to the end, as with O_APPEND.
    access |= FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA | READ_CONTROL | SYNCHRONIZE;
  } else if (flags & kOpenWrite) {
    access |= GENERIC_WRITE;
  }
  if (access == 0) access = GENERIC_READ;
  return access;
}

DWORD Disposition(unsigned flags) {
  const bool create = flags & kOpenCreate;
  const bool truncate = flags & kOpenTruncate;
  if (create && (flags & kOpenExclusive)) return CREATE_NEW;
  if (create && truncate) return CREATE_ALWAYS;
  if (create) return OPEN_ALWAYS;
  if (truncate) return TRUNCATE_EXISTING;
  return OPEN_EXISTING;
}

// Other programs (and this one) may read, write, rename and remove a file held open, as on
// Linux.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenSystemFile(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
}

bool Changes(unsigned flags) {
  return (flags & (kOpenWrite | kOpenCreate | kOpenTruncate | kOpenAppend)) != 0;
}

bool IsFolderName(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What the handle is: a symbolic link or junction (when opened as itself) is a link; a
// console, a device or a pipe is no file of the disk.
FileKind KindOfSystemHandle(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileKind::kOther;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
    return FileKind::kOther;
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      IsReparseTagNameSurrogate(tag.ReparseTag))
    return FileKind::kLink;
  if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::kDirectory;
  return FileKind::kRegular;
}

bool EmptySystemFile(HANDLE handle) {
  FILE_END_OF_FILE_INFO end{};
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end);
}

int64_t ToSteps(int64_t seconds, int64_t nanoseconds) {
  return seconds * kStepsPerSecond + nanoseconds / kNanosecondsPerStep + kEpochSteps;
}

FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds) {
  const auto steps = static_cast<uint64_t>(ToSteps(seconds, nanoseconds));
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(steps);
  time.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  return time;
}

void FromFileTime(const FILETIME& time, int64_t& seconds, int64_t& nanoseconds) {
  const int64_t steps = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                             time.dwLowDateTime) -
                        kEpochSteps;
  seconds = steps / kStepsPerSecond;
  int64_t rest = steps % kStepsPerSecond;
  if (rest < 0) {
    rest += kStepsPerSecond;
    --seconds;
  }
  nanoseconds = rest * kNanosecondsPerStep;
}

FileError StatusOfSystemHandle(HANDLE handle, FileStatus& status) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return LastSystemError();
  status.kind = KindOfSystemHandle(handle);
  status.size =
      static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  status.device = info.dwVolumeSerialNumber;
  status.fileNumber = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  FromFileTime(info.ftLastAccessTime, status.times.accessSeconds, status.times.accessNanoseconds);
  FromFileTime(info.ftLastWriteTime, status.times.modifySeconds, status.times.modifyNanoseconds);
  return FileError::kNone;
}

bool IsDirectoryHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD Chunk(size_t left) {
  return static_cast<DWORD>(left < kLargestTransfer ? left : kLargestTransfer);
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  place.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return place;
}

// A read or write at an offset moves the file's own position on Windows, but not on Linux
// (pread, pwrite): the position is put back after.
class KeptPosition {
 public:
  // Keeps nothing when the transfer is at the position itself (offset < 0).
  KeptPosition(HANDLE handle, int64_t offset) : handle_(handle) {
    kept_ = offset >= 0 && SetFilePointerEx(handle_, LARGE_INTEGER{}, &position_, FILE_CURRENT);
  }
  ~KeptPosition() {
    if (kept_) SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
  }
  KeptPosition(const KeptPosition&) = delete;
  KeptPosition& operator=(const KeptPosition&) = delete;

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
  bool kept_ = false;
};

// Reads from the position (offset < 0) or from the offset, until size or the end.
FileError ReadSystem(FileHandle handle, int64_t offset, void* data, size_t size, size_t& done) {
  done = 0;
  const HANDLE system = SystemHandle(handle);
  if (system == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  const KeptPosition position(system, offset);
  while (done < size) {
    DWORD got = 0;
    OVERLAPPED place = At(offset + static_cast<int64_t>(done));
    if (!ReadFile(system, static_cast<char*>(data) + done, Chunk(size - done), &got,
                  offset < 0 ? nullptr : &place)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      return FileErrorFromSystem(error);
    }
    if (got == 0) break;
    done += got;
  }
  return FileError::kNone;
}

FileError WriteSystem(FileHandle handle, int64_t offset, const void* data, size_t size) {
  const HANDLE system = SystemHandle(handle);
  if (system == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  const KeptPosition position(system, offset);
  size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    OVERLAPPED place = At(offset + static_cast<int64_t>(done));
    if (!WriteFile(system, static_cast<const char*>(data) + done, Chunk(size - done), &put,
                   offset < 0 ? nullptr : &place)) {
      // A handle opened for reading only is refused as "access denied"; it is a handle that
      // cannot write, as on POSIX.
      if (GetLastError() == ERROR_ACCESS_DENIED) return FileError::kBadHandle;
      return LastSystemError();
    }
    if (put == 0) return FileError::kNoSpace;
    done += put;
  }
  return FileError::kNone;
}

FileError MakeFolder(std::string_view name, const wchar_t* securityText) {
  std::wstring path;
  if (!SystemPath(name, path)) return FileError::kNotFound;
  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof security;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (securityText != nullptr) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(securityText, SDDL_REVISION_1,
                                                              &descriptor, nullptr))
      return LastSystemError();
    security.lpSecurityDescriptor = descriptor;
  }
  const BOOL made = CreateDirectoryW(path.c_str(), descriptor ? &security : nullptr);
  const DWORD error = GetLastError();
  if (descriptor != nullptr) LocalFree(descriptor);
  return made ? FileError::kNone : FileErrorFromSystem(error);
}

std::wstring InFolder(const std::wstring& folder, const wchar_t* name) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + name;
}

// One character of UTF-8 text: its lead byte and the continuation bytes after it.
size_t CharacterLength(std::string_view text, size_t at) {
  size_t length = 1;
  while (at + length < text.size() &&
         (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

}  // namespace

FileError OpenFile(std::string_view name, unsigned flags, FileHandle& handle) {
  handle = kNoFile;
  std::wstring path;
  if (!SystemPath(name, path)) return FileError::kNotFound;
  const bool changes = Changes(flags);
  // A directory opens only with backup semantics; it is opened to be flushed, not written.
  // A name that is written is opened as itself, a link never followed, and emptied only once
  // it is known to be an ordinary file.
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (flags & kOpenDirectory) attributes |= FILE_FLAG_BACKUP_SEMANTICS;
  if (changes) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  const DWORD access =
      (flags & kOpenDirectory) ? FILE_READ_ATTRIBUTES | SYNCHRONIZE : Access(flags);
  const HANDLE system =
      OpenSystemFile(path, access, Disposition(flags & ~kOpenTruncate), attributes);
  if (system == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // How the system refuses a folder opened as a file.
    if (error == ERROR_ACCESS_DENIED && !(flags & kOpenDirectory) && IsFolderName(path.c_str()))
      return FileError::kNotRegular;
    return FileErrorFromSystem(error);
  }
  const FileKind kind = KindOfSystemHandle(system);
  const bool wanted =
      (flags & kOpenDirectory) ? kind == FileKind::kDirectory : kind == FileKind::kRegular;
  if (!wanted) {
    CloseHandle(system);
    return (flags & kOpenDirectory) ? FileError::kNotDirectory : FileError::kNotRegular;
  }
  if ((flags & kOpenTruncate) && !EmptySystemFile(system)) {
    const FileError error = LastSystemError();
    CloseHandle(system);
    return error;
  }
  const int number = _open_osfhandle(reinterpret_cast<intptr_t>(system), 0);
  if (number < 0) {
    CloseHandle(system);
    return FileError::kTooManyOpen;
  }
  handle = number;
  return FileError::kNone;
}

FileError CloseFile(FileHandle handle) {
  if (SystemHandle(handle) == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  _close(handle);
  return FileError::kNone;
}

FileError ReadFull(FileHandle handle, void* data, size_t size, size_t& done) {
  return ReadSystem(handle, -1, data, size, done);
}

FileError ReadFullAt(FileHandle handle, int64_t offset, void* data, size_t size, size_t& done) {
  if (offset < 0) return FileError::kInvalid;
  return ReadSystem(handle, offset, data, size, done);
}

FileError WriteAll(FileHandle handle, const void* data, size_t size) {
  return WriteSystem(handle, -1, data, size);
}

FileError WriteAllAt(FileHandle handle, int64_t offset, const void* data, size_t size) {
  if (offset < 0) return FileError::kInvalid;
  return WriteSystem(handle, offset, data, size);
}

FileError TruncateFile(FileHandle handle, int64_t length) {
  const HANDLE system = SystemHandle(handle);
  if (system == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  if (length < 0) return FileError::kInvalid;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!SetFileInformationByHandle(system, FileEndOfFileInfo, &end, sizeof end))
    return LastSystemError();
  return FileError::kNone;
}

FileError SyncFile(FileHandle handle) {
  const HANDLE system = SystemHandle(handle);
  if (system == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  // A rename is on the disk when MoveFileExW returns (RenameFile asks it to write through):
  // a directory has nothing more to flush.
  if (IsDirectoryHandle(system)) return FileError::kNone;
  if (!FlushFileBuffers(system)) return LastSystemError();
  return FileError::kNone;
}

FileError StatusOfFile(FileHandle handle, FileStatus& status) {
  const HANDLE system = SystemHandle(handle);
  if (system == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  return StatusOfSystemHandle(system, status);
}

FileError StatusOfName(std::string_view name, FileStatus& status) {
  std::wstring path;
  if (!SystemPath(name, path)) return FileError::kNotFound;
  const HANDLE system =
      OpenSystemFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (system == INVALID_HANDLE_VALUE) return LastSystemError();
  const FileError result = StatusOfSystemHandle(system, status);
  CloseHandle(system);
  return result;
}

FileError StatusOfEntry(std::string_view name, FileStatus& status) {
  std::wstring path;
  if (!SystemPath(name, path)) return FileError::kNotFound;
  const HANDLE system = OpenSystemFile(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (system == INVALID_HANDLE_VALUE) return LastSystemError();
  const FileError result = StatusOfSystemHandle(system, status);
  CloseHandle(system);
  return result;
}

FileError SetFileTimes(FileHandle handle, const FileTimes& times) {
  const HANDLE system = SystemHandle(handle);
  if (system == INVALID_HANDLE_VALUE) return FileError::kBadHandle;
  const FILETIME access = ToFileTime(times.accessSeconds, times.accessNanoseconds);
  const FILETIME modify = ToFileTime(times.modifySeconds, times.modifyNanoseconds);
  if (!SetFileTime(system, nullptr, &access, &modify)) return LastSystemError();
  return FileError::kNone;
}

FileError RenameFile(std::string_view from, std::string_view to) {
  std::wstring fromPath;
  std::wstring toPath;
  if (!SystemPath(from, fromPath) || !SystemPath(to, toPath)) return FileError::kNotFound;
  if (!MoveFileExW(fromPath.c_str(), toPath.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return LastSystemError();
  return FileError::kNone;
}

FileError RenameWithoutReplacing(std::string_view from, std::string_view to) {
  std::wstring fromPath;
  std::wstring toPath;
  if (!SystemPath(from, fromPath) || !SystemPath(to, toPath)) return FileError::kNotFound;
  if (!MoveFileExW(fromPath.c_str(), toPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return FileError::kExists;
    return FileErrorFromSystem(error);
  }
  return FileError::kNone;
}

FileError RemoveFile(std::string_view name) {
  std::wstring path;
  if (!SystemPath(name, path)) return FileError::kNotFound;
  if (DeleteFileW(path.c_str())) return FileError::kNone;
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return FileError::kIsDirectory;
  return FileErrorFromSystem(error);
}

FileError RemoveDirectory(std::string_view name) {
  std::wstring path;
  if (!SystemPath(name, path)) return FileError::kNotFound;
  if (!RemoveDirectoryW(path.c_str())) return LastSystemError();
  return FileError::kNone;
}

FileError MakeDirectory(std::string_view name) { return MakeFolder(name, nullptr); }

FileError MakePrivateDirectory(std::string_view name) {
  return MakeFolder(name, kPrivateFolderSecurity);
}

FileError FolderWriteAccess(std::string_view dir) {
  std::wstring folder;
  if (!SystemPath(dir, folder)) return FileError::kNotFound;
  // Only trying tells: the folder's rights, a read-only medium and the share's rights all count.
  const std::wstring probe =
      InFolder(folder, (L"~tallyroom-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount64()) + L".tmp")
                           .c_str());
  const HANDLE file = CreateFileW(
      probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastSystemError();
  CloseHandle(file);
  return FileError::kNone;
}

FileError ListDirectory(std::string_view dir, std::vector<std::string>& names) {
  names.clear();
  std::wstring folder;
  if (!SystemPath(dir, folder)) return FileError::kNotFound;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(InFolder(folder, L"*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return FileError::kNone;  // a drive's empty root
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return FileError::kNotDirectory;
    return FileErrorFromSystem(error);
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return FileError::kNone;
}

FileError ListDirectoryEntries(std::string_view dir, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  std::vector<std::string> names;
  if (const FileError error = ListDirectory(dir, names); error != FileError::kNone) return error;
  const bool ended = !dir.empty() && (dir.back() == '\\' || dir.back() == '/');
  const std::string folder = std::string(dir) + (ended ? "" : "\\");
  for (std::string& name : names) {
    FileStatus status;
    // The kind as StatusOfEntry judges it (reparse points, devices); one gone meanwhile is left
    // out.
    if (StatusOfEntry(folder + name, status) != FileError::kNone) continue;
    entries.push_back({std::move(name), status.kind});
  }
  return FileError::kNone;
}

bool NameMatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  // The last star seen and the place in the name it has taken up to: on a mismatch the star
  // takes one character more.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      starName += CharacterLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

FileError HoldExclusiveLock(std::string_view name) {
  // One lock a process, kept open until the process ends: the system lets it go however the
  // program ends, so a killed run leaves nothing to clear.
  static std::string heldName;
  static FileHandle held = kNoFile;
  if (held != kNoFile && heldName == name) return FileError::kNone;
  FileHandle file = kNoFile;
  if (const FileError error = OpenFile(name, kOpenReadWrite | kOpenCreate, file);
      error != FileError::kNone)
    return error;
  OVERLAPPED whole{};
  if (!LockFileEx(SystemHandle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                  MAXDWORD, MAXDWORD, &whole)) {
    const bool heldElsewhere = GetLastError() == ERROR_LOCK_VIOLATION;
    _close(file);
    return heldElsewhere ? FileError::kBusy : FileError::kNone;
  }
  if (held != kNoFile) _close(held);
  held = file;
  heldName = std::string(name);
  return FileError::kNone;
}

FileError LockFolderWaiting(std::string_view dir, int milliseconds, FileHandle& handle) {
  handle = kNoFile;
  // A folder cannot be locked here: the lock is a hidden file in it, opened by one process at a
  // time (no sharing) and gone with its last handle, so that nothing stays in the folder.
  std::wstring path;
  if (!SystemPath(JoinPath(dir, HiddenName("TALLYROOM.LCK")), path)) return FileError::kNotFound;
  for (int waited = 0;; waited += 5) {
    const HANDLE system =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (system != INVALID_HANDLE_VALUE) {
      const int number = _open_osfhandle(reinterpret_cast<intptr_t>(system), 0);
      if (number < 0) {
        CloseHandle(system);
        return FileError::kTooManyOpen;
      }
      handle = number;
      return FileError::kNone;
    }
    const DWORD error = GetLastError();
    // Held by another process, or being removed as its holder lets it go.
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
      return FileErrorFromSystem(error);
    }
    if (waited >= milliseconds) return FileError::kBusy;
    Sleep(5);
  }
}

std::string ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    if (path.size() > (1u << 16)) return {};
    path.resize(path.size() * 2);
  }
}

std::string CurrentDirectory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring path(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, path.data());
  if (length == 0 || length >= needed) return {};
  path.resize(length);
  return Utf8FromWide(path);
}

int ProcessNumber() { return static_cast<int>(GetCurrentProcessId()); }
