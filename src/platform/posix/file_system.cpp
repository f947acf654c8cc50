// The file system on Linux: POSIX calls, each retried when a signal interrupts it.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/file_system.h"
#include "platform/owned_file.h"

namespace {

// A name holding a NUL byte cannot reach the system whole and names nothing.
bool SystemName(std::string_view name, std::string& cName) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  // A view need not end in a NUL byte, which the system calls require, hence the copy. When the
  // name is refused, cName stays as it was.
  cName.assign(name);
  return true;
}

// Must be called straight after the failing call, before another one can change errno.
FileError LastError() { return FileErrorFromErrno(errno); }

bool Changes(unsigned flags) {
  return (flags & (kOpenWrite | kOpenCreate | kOpenTruncate | kOpenAppend)) != 0;
}

int SystemFlags(unsigned flags) {
  int system = O_CLOEXEC;
  // The whole kOpenReadWrite mask must be present; a partial match is left to the tests below.
  if ((flags & kOpenReadWrite) == kOpenReadWrite) {
    system |= O_RDWR;
  } else if (flags & kOpenWrite) {
    system |= O_WRONLY;
  } else {
    system |= O_RDONLY;
  }
  if (flags & kOpenCreate) system |= O_CREAT;
  if (flags & kOpenTruncate) system |= O_TRUNC;
  if (flags & kOpenAppend) system |= O_APPEND;
  if (flags & kOpenExclusive) system |= O_EXCL;
  if (flags & kOpenDirectory) system |= O_DIRECTORY;
  // A named pipe or a terminal never holds the open, and never becomes ours.
  system |= O_NONBLOCK | O_NOCTTY;
  // An open that may change the file refuses a link as the last step of the name, while an open
  // for reading follows it. Links in the folders before it are followed in both cases.
  if (Changes(flags)) system |= O_NOFOLLOW;
  return system;
}

// True when what has the name is something other than an ordinary file (a link not followed).
bool NotOrdinary(const std::string& cName) {
  // A name that cannot be looked at gives false, so OpenFile then reports the error of the open
  // itself.
  struct stat info {};
  return ::lstat(cName.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

void FillStatus(const struct stat& info, FileStatus& status) {
  status.kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
                : S_ISDIR(info.st_mode) ? FileKind::kDirectory
                : S_ISLNK(info.st_mode) ? FileKind::kLink
                                        : FileKind::kOther;
  status.size = static_cast<int64_t>(info.st_size);
  status.device = static_cast<uint64_t>(info.st_dev);
  status.fileNumber = static_cast<uint64_t>(info.st_ino);
  status.times.accessSeconds = static_cast<int64_t>(info.st_atim.tv_sec);
  status.times.accessNanoseconds = static_cast<int64_t>(info.st_atim.tv_nsec);
  status.times.modifySeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  status.times.modifyNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
}

// True when the name (a link not followed) is the open file.
bool NameIsOpenFile(const std::string& cName, int fd) {
  // Device and inode number together identify a file. The answer is false once the name has been
  // removed or given to another file, even though the descriptor still works.
  struct stat named {};
  struct stat open {};
  return ::lstat(cName.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

// Several system errors share one result, so a caller cannot tell them apart afterwards: EACCES
// and EPERM both become kPermission, and a full disk, a used-up quota and a file grown too large
// all become kNoSpace.
FileError FileErrorFromErrno(int err) {
  switch (err) {
    case 0: return FileError::kNone;
    case ENOENT: return FileError::kNotFound;
    case ENOTDIR: return FileError::kNotDirectory;
    case ENAMETOOLONG: return FileError::kNameTooLong;
    case ELOOP: return FileError::kLinkLoop;
    case EMFILE:
    case ENFILE: return FileError::kTooManyOpen;
    case EACCES:
    case EPERM: return FileError::kPermission;
    case EISDIR: return FileError::kIsDirectory;
    case ENOTEMPTY: return FileError::kNotEmpty;
    case EBADF: return FileError::kBadHandle;
    case ENOMEM: return FileError::kNoMemory;
    case ENODEV:
    case ENXIO: return FileError::kNoDevice;
    case EBUSY: return FileError::kBusy;
    case EXDEV: return FileError::kCrossDevice;
    case EROFS: return FileError::kReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileError::kNoSpace;
    case ETXTBSY: return FileError::kInUse;
    case EEXIST: return FileError::kExists;
    case EINVAL: return FileError::kInvalid;
    case EIO: return FileError::kIo;
    case ETIMEDOUT: return FileError::kTimedOut;
    default: return FileError::kOther;
  }
}

// Opens first and judges afterwards: the descriptor stays in file until the checks have passed,
// and only then moves to handle. On every failure the caller finds kNoFile there.
FileError OpenFile(std::string_view name, unsigned flags, FileHandle& handle) {
  handle = kNoFile;
  std::string cName;
  if (!SystemName(name, cName)) return FileError::kNotFound;
  OwnedFile file;
  do {
    file.handle = ::open(cName.c_str(), SystemFlags(flags), 0666);
  } while (file.handle < 0 && errno == EINTR);
  if (file.handle < 0) {
    // Saved now, because the lstat in NotOrdinary may overwrite errno.
    const int err = errno;
    // How the system refuses a link at a name we write (ELOOP), a pipe without a reader and a
    // folder opened for writing.
    const bool refusal = (err == ELOOP && Changes(flags)) || err == ENXIO || err == EISDIR;
    // The error alone does not settle it: ELOOP also comes from links that go in circles among the
    // folders of the path. The name is looked at, and if that look fails or finds an ordinary
    // file, the system's own error is reported.
    if (refusal && NotOrdinary(cName)) return FileError::kNotRegular;
    return FileErrorFromErrno(err);
  }
  struct stat info {};
  // Asks about the open descriptor and not the name, so the answer holds for what was opened even
  // if the name has changed hands since.
  if (::fstat(file.handle, &info) != 0) return LastError();
  const bool wanted = (flags & kOpenDirectory) ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
  if (!wanted) return (flags & kOpenDirectory) ? FileError::kNotDirectory : FileError::kNotRegular;
  // Reads and writes of the ordinary file wait for the disk as usual.
  const int status = ::fcntl(file.handle, F_GETFL);
  // Clears only O_NONBLOCK and writes the other status flags back, so that O_APPEND, for one,
  // survives.
  if (status < 0 || ::fcntl(file.handle, F_SETFL, status & ~O_NONBLOCK) != 0) return LastError();
  handle = ReleaseOwnedFile(file);
  return FileError::kNone;
}

FileError CloseFile(FileHandle handle) {
  // Linux has already released the descriptor when close reports EINTR. A second close could hit a
  // file that has since been given the same number, so this counts as closed.
  if (::close(handle) != 0 && errno != EINTR) return LastError();
  return FileError::kNone;
}

// Reads until size bytes are there or the file ends. A short file is no error: with size 4096 and
// 100 bytes left, the result is kNone and done is 100. After an error, done still tells how many
// bytes arrived.
FileError ReadFull(FileHandle handle, void* data, size_t size, size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t got = ::read(handle, static_cast<char*>(data) + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return FileError::kNone;
}

FileError ReadFullAt(FileHandle handle, int64_t offset, void* data, size_t size, size_t& done) {
  done = 0;
  while (done < size) {
    // pread leaves the handle's own position alone. Each round moves on by what has arrived: with
    // offset 4096 and size 4096, a first read of 1000 bytes is followed by one for 3096 bytes at
    // 5096.
    const ssize_t got = ::pread(handle, static_cast<char*>(data) + done, size - done,
                                static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LastError();
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return FileError::kNone;
}

// No count is given back, so after an error part of the data may already be in the file.
FileError WriteAll(FileHandle handle, const void* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(handle, static_cast<const char*>(data) + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return LastError();
    // Without this, a write that takes nothing would repeat for ever.
    if (put == 0) return FileError::kNoSpace;
    done += static_cast<size_t>(put);
  }
  return FileError::kNone;
}

// The handle must not have been opened with kOpenAppend: on Linux, pwrite then adds at the end of
// the file whatever the offset.
FileError WriteAllAt(FileHandle handle, int64_t offset, const void* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(handle, static_cast<const char*>(data) + done, size - done,
                                 static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return LastError();
    if (put == 0) return FileError::kNoSpace;
    done += static_cast<size_t>(put);
  }
  return FileError::kNone;
}

FileError TruncateFile(FileHandle handle, int64_t length) {
  if (::ftruncate(handle, static_cast<off_t>(length)) != 0) return LastError();
  return FileError::kNone;
}

FileError SyncFile(FileHandle handle) {
  if (::fsync(handle) != 0) return LastError();
  return FileError::kNone;
}

FileError StatusOfFile(FileHandle handle, FileStatus& status) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) return LastError();
  FillStatus(info, status);
  return FileError::kNone;
}

// Follows links, so it describes the target, and a link that leads nowhere gives kNotFound.
// StatusOfEntry describes the link itself.
FileError StatusOfName(std::string_view name, FileStatus& status) {
  std::string cName;
  if (!SystemName(name, cName)) return FileError::kNotFound;
  struct stat info {};
  if (::stat(cName.c_str(), &info) != 0) return LastError();
  FillStatus(info, status);
  return FileError::kNone;
}

FileError StatusOfEntry(std::string_view name, FileStatus& status) {
  std::string cName;
  if (!SystemName(name, cName)) return FileError::kNotFound;
  struct stat info {};
  if (::lstat(cName.c_str(), &info) != 0) return LastError();
  FillStatus(info, status);
  return FileError::kNone;
}

FileError SetFileTimes(FileHandle handle, const FileTimes& times) {
  // futimens takes the access time first and the modification time second.
  timespec system[2]{};
  system[0].tv_sec = static_cast<time_t>(times.accessSeconds);
  system[0].tv_nsec = static_cast<long>(times.accessNanoseconds);
  system[1].tv_sec = static_cast<time_t>(times.modifySeconds);
  system[1].tv_nsec = static_cast<long>(times.modifyNanoseconds);
  if (::futimens(handle, system) != 0) return LastError();
  return FileError::kNone;
}

// An existing file at the new name is replaced in one step; RenameWithoutReplacing is the call
// that refuses.
FileError RenameFile(std::string_view from, std::string_view to) {
  std::string cFrom;
  std::string cTo;
  if (!SystemName(from, cFrom) || !SystemName(to, cTo)) return FileError::kNotFound;
  if (::rename(cFrom.c_str(), cTo.c_str()) != 0) return LastError();
  return FileError::kNone;
}

FileError RenameWithoutReplacing(std::string_view from, std::string_view to) {
  std::string cFrom;
  std::string cTo;
  if (!SystemName(from, cFrom) || !SystemName(to, cTo)) return FileError::kNotFound;
  if (::renameat2(AT_FDCWD, cFrom.c_str(), AT_FDCWD, cTo.c_str(), RENAME_NOREPLACE) == 0) {
    return FileError::kNone;
  }
  // Only errors that mean the flag is not supported lead on to the other ways. A taken name
  // (EEXIST) returns here as kExists.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return LastError();
  // A file system without the flag: a second name that the system gives only when it is free,
  // then the first one goes.
  if (::link(cFrom.c_str(), cTo.c_str()) != 0) {
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return LastError();
    // Nor links (FAT, some network shares): a look, then the rename.
    struct stat info {};
    // lstat sees a link that leads nowhere as well, so such a name also counts as taken. Only
    // ENOENT shows that the name is free.
    if (::lstat(cTo.c_str(), &info) == 0) return FileError::kExists;
    if (errno != ENOENT) return LastError();
    if (::rename(cFrom.c_str(), cTo.c_str()) != 0) return LastError();
    return FileError::kNone;
  }
  if (::unlink(cFrom.c_str()) != 0) {
    // Kept before the next unlink can change errno. That unlink takes the new name back, so the
    // file is left with its first name alone.
    const FileError error = LastError();
    ::unlink(cTo.c_str());
    return error;
  }
  return FileError::kNone;
}

// Removes a link itself and not its target; folders are refused.
FileError RemoveFile(std::string_view name) {
  std::string cName;
  if (!SystemName(name, cName)) return FileError::kNotFound;
  if (::unlink(cName.c_str()) != 0) return LastError();
  return FileError::kNone;
}

FileError MakeDirectory(std::string_view name) {
  std::string cName;
  if (!SystemName(name, cName)) return FileError::kNotFound;
  // The process's umask takes bits away from this mode: with 022, the folder gets 0755.
  if (::mkdir(cName.c_str(), 0777) != 0) return LastError();
  return FileError::kNone;
}

FileError MakePrivateDirectory(std::string_view name) {
  std::string cName;
  if (!SystemName(name, cName)) return FileError::kNotFound;
  if (::mkdir(cName.c_str(), 0700) != 0) return LastError();
  return FileError::kNone;
}

bool CanWriteInFolder(std::string_view dir) {
  std::string cName;
  if (!SystemName(dir, cName)) return false;
  // Making an entry in a folder takes both write and search permission. access judges by the real
  // user, not the effective one.
  return ::access(cName.c_str(), W_OK | X_OK) == 0;
}

FileError HoldExclusiveLock(std::string_view name) {
  // One lock a process, kept open until the process ends: the system lets it go however the
  // program ends, so a killed run leaves nothing to clear.
  static std::string heldName;
  static FileHandle heldFile = kNoFile;
  // A repeated call must not open the file again: flock belongs to each open, so the process would
  // find its own lock in the way and report kBusy. If the name now leads to another file, the old
  // lock no longer guards it and a new one is taken.
  if (heldFile != kNoFile && heldName == name && NameIsOpenFile(heldName, heldFile)) {
    return FileError::kNone;
  }
  OwnedFile file;
  if (const FileError error = OpenFile(name, kOpenReadWrite | kOpenCreate, file.handle);
      error != FileError::kNone) {
    return error;
  }
  if (::flock(file.handle, LOCK_EX | LOCK_NB) != 0) {
    // Only a lock held elsewhere counts as busy. After another failure of flock the result is
    // kNone, and a lock held from before stays as it was.
    return errno == EWOULDBLOCK ? FileError::kBusy : FileError::kNone;
  }
  // The earlier lock goes only once the new one is held, so a failed call leaves it in place.
  if (heldFile != kNoFile) CloseFile(heldFile);
  heldFile = ReleaseOwnedFile(file);
  heldName = std::string(name);
  return FileError::kNone;
}

// Locks the folder itself, so no lock file is needed. The caller owns the handle, and closing it
// ends the lock.
FileError LockFolderWaiting(std::string_view dir, int milliseconds, FileHandle& handle) {
  handle = kNoFile;
  OwnedFile file;
  if (const FileError error = OpenFile(dir, kOpenRead | kOpenDirectory, file.handle);
      error != FileError::kNone) {
    return error;
  }
  // Tries at least once, even with milliseconds at 0. With 12, it tries at 0, 5, 10 and 15 and
  // then gives kBusy, so the wait is rounded up to steps of 5.
  for (int waited = 0;; waited += 5) {
    if (::flock(file.handle, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locks here
    if (waited >= milliseconds) return FileError::kBusy;
    ::usleep(5000);
  }
  handle = ReleaseOwnedFile(file);
  return FileError::kNone;
}

FileError ListDirectory(std::string_view dir, std::vector<std::string>& names) {
  names.clear();
  std::string cName;
  if (!SystemName(dir, cName)) return FileError::kNotFound;
  // The pointer closes the folder on every way out.
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(cName.c_str()), ::closedir);
  if (stream == nullptr) return LastError();
  while (const dirent* entry = ::readdir(stream.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return FileError::kNone;
}

FileError ListDirectoryEntries(std::string_view dir, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  std::string cName;
  if (!SystemName(dir, cName)) return FileError::kNotFound;
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(cName.c_str()), ::closedir);
  if (stream == nullptr) return LastError();
  while (const dirent* entry = ::readdir(stream.get())) {
    // Pipes, sockets and devices keep this kOther, as the switch names only the kinds that callers
    // can tell apart.
    DirectoryEntry found{entry->d_name, FileKind::kOther};
    if (found.name == "." || found.name == "..") continue;
    switch (entry->d_type) {
      case DT_REG: found.kind = FileKind::kRegular; break;
      case DT_DIR: found.kind = FileKind::kDirectory; break;
      case DT_LNK: found.kind = FileKind::kLink; break;
      case DT_UNKNOWN: {  // a file system that does not say: looked at itself
        struct stat info {};
        FileStatus status;
        // The entry's name is relative to the listed folder, not to the current one, so the look
        // starts from the open stream. A link is not followed, which agrees with DT_LNK above.
        if (::fstatat(::dirfd(stream.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
          continue;  // gone meanwhile
        FillStatus(info, status);
        found.kind = status.kind;
        break;
      }
      default: break;
    }
    entries.push_back(std::move(found));
  }
  return FileError::kNone;
}

// With no flags, "*" also matches separators and a leading point: "*.txt" matches ".txt" and
// "a/b.txt". An empty pattern or name matches nothing, because SystemName refuses it.
bool NameMatchesPattern(std::string_view pattern, std::string_view name) {
  std::string cPattern;
  std::string cName;
  if (!SystemName(pattern, cPattern) || !SystemName(name, cName)) return false;
  return ::fnmatch(cPattern.c_str(), cName.c_str(), 0) == 0;
}

std::string ProgramFilePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    // readlink cuts a long path without saying so and adds no NUL. A result that fills the buffer
    // may therefore be cut: 256 bytes in a buffer of 256 means another try with 512.
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string CurrentDirectory() {
  std::vector<char> name(4096);
  while (::getcwd(name.data(), name.size()) == nullptr) {
    // Only a buffer that is too small is worth another try. The size doubles from 4096, and the
    // last one tried is 2 MiB, the first above the limit.
    if (errno != ERANGE || name.size() > (1u << 20)) return std::string();
    name.resize(name.size() * 2);
  }
  return std::string(name.data());
}

int ProcessNumber() { return static_cast<int>(::getpid()); }
