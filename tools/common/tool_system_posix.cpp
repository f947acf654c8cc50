// The archiver helpers' system calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/tool_system.h"

namespace {

int Fd(ToolFile file) { return static_cast<int>(file); }

// Takes the errno value of the failed call; the finer reason stays in errno for LastFailureText().
ToolError ErrorOfWrite(int err) {
  return err == ENOSPC || err == EDQUOT ? ToolError::kDiskFull : ToolError::kOther;
}

// O_EXCL makes the open fail with EEXIST if anything stands under the name, even a dangling link,
// so an existing file is never opened or overwritten.
constexpr int kMakeFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

// Any later system call may change errno, so ask for the text right after the failure.
std::string LastFailureText() { return errno == 0 ? std::string() : std::strerror(errno); }

void ForgetFailure() { errno = 0; }

bool SeparatesFolders(char ch) { return ch == '/'; }

long ToolProcessNumber() { return static_cast<long>(::getpid()); }

// localtime_r gives a null pointer on failure, which becomes false.
bool LocalTimeOf(time_t moment, struct tm& local) { return ::localtime_r(&moment, &local); }

std::vector<std::string> StartTool(int argc, char** argv) {
  // With TZ unset the C library looks at /etc/localtime again for every conversion; naming
  // that same zone once keeps it to one read.
  ::setenv("TZ", ":/etc/localtime", 0);
  // A line per member goes out in blocks, not a write each, even to a terminal: the program
  // that reads them pays for every write.
  std::setvbuf(stdout, nullptr, _IOFBF, size_t{1} << 16);
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

ToolError OpenPlainFile(const std::string& path, ToolFile& file, PlainFileFacts& facts) {
  file = kNoToolFile;
  // Not blocking, so that a named pipe is refused rather than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ToolError::kCannotOpen;
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that will be read, even
  // if the name changes meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // close may overwrite errno, so the value is kept across it.
    const int err = errno;
    ::close(fd);
    errno = err;
    return ToolError::kNotPlainFile;
  }
  // Reads of the ordinary file wait for the disk as usual.
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  facts.size = static_cast<uint64_t>(st.st_size);
  facts.modified = st.st_mtime;
  file = fd;
  return ToolError::kNone;
}

ToolError CheckPlainFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ToolError::kCannotOpen;
  return S_ISREG(st.st_mode) ? ToolError::kNone : ToolError::kNotPlainFile;
}

bool ReadSome(ToolFile file, void* data, size_t size, size_t& got) {
  got = 0;
  for (;;) {
    // A single read may bring fewer bytes than asked; callers go on until got is 0. Only an
    // interrupted call is repeated.
    const ssize_t n = ::read(Fd(file), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    got = static_cast<size_t>(n);
    return true;
  }
}

bool ReadExactlyAt(ToolFile file, uint64_t offset, void* data, size_t size) {
  auto* out = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    // pread leaves the file position alone, so ReadSome() continues where it was. If 60 of 100
    // bytes come, the next turn asks for 40 at offset + 60.
    const ssize_t n = ::pread(Fd(file), out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // An early end of the file sets no errno, so an older value would remain there.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

ToolError WriteEveryByte(ToolFile file, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(Fd(file), bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return ErrorOfWrite(errno);
    // Without this a write that takes nothing would repeat forever.
    if (put == 0) return ToolError::kDiskFull;
    done += static_cast<size_t>(put);
  }
  return ToolError::kNone;
}

ToolError WriteEveryByteAt(ToolFile file, uint64_t offset, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t put =
        ::pwrite(Fd(file), bytes + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return ErrorOfWrite(errno);
    if (put == 0) return ToolError::kDiskFull;
    done += static_cast<size_t>(put);
  }
  return ToolError::kNone;
}

void SetModified(ToolFile file, time_t moment) {
  const struct timespec times[2] = {{moment, 0}, {moment, 0}};
  ::futimens(Fd(file), times);
}

ToolError CloseToolFile(ToolFile file) {
  // An interrupted close counts as done: on Linux the descriptor is already released, and closing
  // again could hit another file that got its number.
  if (::close(Fd(file)) != 0 && errno != EINTR) return ErrorOfWrite(errno);
  return ToolError::kNone;
}

ToolError FlushToolFile(ToolFile file) {
  return ::fsync(Fd(file)) == 0 ? ToolError::kNone : ErrorOfWrite(errno);
}

bool OpenFolder(const std::string& path, ToolFolder& folder) {
  folder.path = path;
  folder.handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder.handle >= 0;
}

bool MakePrivateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }

void CloseFolder(ToolFolder& folder) {
  if (folder.handle >= 0) ::close(static_cast<int>(folder.handle));
  // Makes a second call harmless.
  folder.handle = -1;
}

uint64_t FreeSpaceIn(const ToolFolder& folder) {
  struct statvfs disk {};
  if (::fstatvfs(static_cast<int>(folder.handle), &disk) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
}

ToolError FlushFolder(const ToolFolder& folder) {
  return ::fsync(static_cast<int>(folder.handle)) == 0 ? ToolError::kNone : ErrorOfWrite(errno);
}

ToolError FlushFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  ToolFolder folder;
  if (!OpenFolder(dir, folder)) return ToolError::kOther;
  const ToolError error = FlushFolder(folder);
  CloseFolder(folder);
  return error;
}

std::string NameProblemHere(std::string_view) { return {}; }

// The name is a single component, so the file lands in the folder itself; an old entry is
// unlinked rather than opened, so a link planted there is removed and never followed.
ToolError MakeInFolder(const ToolFolder& folder, const std::string& name, ToolFile& file) {
  const int dirFd = static_cast<int>(folder.handle);
  int fd = ::openat(dirFd, name.c_str(), kMakeFlags, 0644);
  if (fd < 0 && errno == EEXIST) {
    // Without AT_REMOVEDIR a folder is not removed, so one standing under the name ends here with
    // kOther.
    if (::unlinkat(dirFd, name.c_str(), 0) != 0) return ToolError::kOther;
    // Tried once more only; if the name is taken again in between, O_EXCL fails this open too.
    fd = ::openat(dirFd, name.c_str(), kMakeFlags, 0644);
  }
  file = fd;
  return fd >= 0 ? ToolError::kNone : ErrorOfWrite(errno);
}

// Few enough open files to stay far under any descriptor limit, enough for the disk to take
// them in bulk.
constexpr size_t kMostWaiting = 64;

// The name is already the file's own (MakeInFolder made it there); it counts once the folder is
// flushed, which comes after FlushPlaced. The write-back started here is only a head start: it
// makes nothing durable, the fsync in FlushPlaced does.
ToolError PlaceInFolder(const ToolFolder&, const std::string& name, ToolFile file,
                        PlacedFiles& placed) {
  if (!placed.durable) {
    const ToolError closed = CloseToolFile(file);
    if (closed != ToolError::kNone) placed.failedName = name;
    return closed;
  }
  ::sync_file_range(Fd(file), 0, 0, SYNC_FILE_RANGE_WRITE);
  placed.waiting.push_back({file, name});
  return placed.waiting.size() >= kMostWaiting ? FlushPlaced(placed) : ToolError::kNone;
}

ToolError FlushPlaced(PlacedFiles& placed) {
  ToolError first = ToolError::kNone;
  for (const PlacedFile& placedFile : placed.waiting) {
    const ToolError flushed = FlushToolFile(placedFile.file);
    const ToolError closed = CloseToolFile(placedFile.file);
    if (first == ToolError::kNone) {
      first = flushed != ToolError::kNone ? flushed : closed;
      if (first != ToolError::kNone) placed.failedName = placedFile.name;
    }
  }
  placed.waiting.clear();
  return first;
}

void DropInFolder(const ToolFolder& folder, const std::string& name, ToolFile file) {
  ::close(Fd(file));
  ::unlinkat(static_cast<int>(folder.handle), name.c_str(), 0);
}

ToolError MakeBeside(const std::string& path, const std::string& tag, ToolFile& file,
                     std::string& made) {
  const size_t slash = path.find_last_of('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  // For path out/a.zip, tag new and process 42 this gives out/.a.zip.new-42. Staying in the same
  // folder lets ReplaceWith() rename it, since rename cannot cross file systems.
  made = path.substr(0, base) + "." + path.substr(base) + "." + tag + "-" +
         std::to_string(ToolProcessNumber());
  int fd = ::open(made.c_str(), kMakeFlags, 0644);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(made.c_str());
    fd = ::open(made.c_str(), kMakeFlags, 0644);
  }
  // A failed open leaves -1 here, the same value as kNoToolFile.
  file = fd;
  return fd >= 0 ? ToolError::kNone : ErrorOfWrite(errno);
}

bool ReplaceWith(const std::string& from, const std::string& to) {
  // rename swaps the entry atomically: others see either the old file or the finished one.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFileNamed(const std::string& path) { ::unlink(path.c_str()); }
