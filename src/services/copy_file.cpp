#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "services/files.h"

namespace {

constexpr size_t kCopyBlock = 16384;

// Fills the block as far as the file allows; -1 on a failure.
ssize_t ReadBlock(int fd, char* block) {
  size_t done = 0;
  while (done < kCopyBlock) {
    const ssize_t got = ::read(fd, block + done, kCopyBlock - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// 0, or the error code of a failed or short write.
int WriteBlock(int fd, const char* block, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, block + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return DosErrorFromErrno(errno);
    if (put == 0) return DosErrorFromErrno(ENOSPC);
    done += static_cast<size_t>(put);
  }
  return 0;
}

int CopyOpenFiles(int source, int destination, const struct stat& sourceInfo) {
  static thread_local char block[kCopyBlock];
  for (;;) {
    const ssize_t got = ReadBlock(source, block);
    if (got < 0) return DosErrorFromErrno(errno);
    if (const int code = WriteBlock(destination, block, static_cast<size_t>(got)); code != 0) {
      return code;
    }
    if (static_cast<size_t>(got) < kCopyBlock) break;
  }
  const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  if (::futimens(destination, times) != 0) return DosErrorFromErrno(errno);
  return 0;
}

}  // namespace

namespace {

// Makes the new directory entry (or the rename) as lasting as the data it names.
void SyncDirectoryOf(std::string_view path) {
  const size_t slash = path.rfind(kPathSeparator);
  const std::string dir = slash == std::string_view::npos ? std::string(".")
                          : slash == 0                    ? std::string("/")
                                                          : std::string(path.substr(0, slash));
  const int fd = OpenFileName(dir, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A name beside the destination that no other file has; the open file, or -1 with errno.
int CreateTemporaryBeside(std::string_view destination, std::string& temporary) {
  const size_t slash = destination.rfind(kPathSeparator);
  const std::string_view dir =
      slash == std::string_view::npos ? std::string_view() : destination.substr(0, slash + 1);
  const std::string_view name =
      slash == std::string_view::npos ? destination : destination.substr(slash + 1);
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = std::string(dir) + "." + std::string(name) + "." + std::to_string(::getpid()) +
                "-" + std::to_string(++serial);
    const int fd = OpenFileName(temporary, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int CopyFile(std::string_view source, std::string_view destination) {
  if (source.empty() || destination.empty()) return kDosFileNotFound;
  if (source.find('\0') != std::string_view::npos ||
      destination.find('\0') != std::string_view::npos) {
    return kDosFileNotFound;
  }
  const int in = OpenFileName(source, O_RDONLY);
  if (in < 0) return DosErrorForName(errno, source);
  struct stat sourceInfo {};
  if (::fstat(in, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
    const int code = S_ISDIR(sourceInfo.st_mode) ? kDosAccessDenied : DosErrorFromErrno(errno);
    ::close(in);
    return code;
  }
  const std::string destinationName(destination);
  struct stat destinationInfo {};
  const bool destinationThere = ::stat(destinationName.c_str(), &destinationInfo) == 0;
  if (destinationThere && destinationInfo.st_dev == sourceInfo.st_dev &&
      destinationInfo.st_ino == sourceInfo.st_ino) {
    ::close(in);
    return kDosSharingViolation;
  }
  if (destinationThere && !S_ISREG(destinationInfo.st_mode)) {
    // A device or pipe is written in place; it has no name to replace.
    const int device = OpenFileName(destination, O_WRONLY);
    if (device < 0) {
      const int code = DosErrorForName(errno, destination);
      ::close(in);
      return code;
    }
    int code = CopyOpenFiles(in, device, sourceInfo);
    ::close(in);
    if (::close(device) != 0 && code == 0 && errno != EINTR) code = DosErrorFromErrno(errno);
    return code;
  }
  // The copy is made under a temporary name beside the destination and takes the
  // destination's name only when it is whole and on the disk, so that a full or failing disk
  // leaves an older file of that name as it was.
  std::string temporary;
  const int out = CreateTemporaryBeside(destination, temporary);
  if (out < 0) {
    const int code = DosErrorForName(errno, destination);
    ::close(in);
    return code;
  }
  int code = CopyOpenFiles(in, out, sourceInfo);
  if (code == 0 && ::fsync(out) != 0) code = DosErrorFromErrno(errno);
  ::close(in);
  if (::close(out) != 0 && code == 0 && errno != EINTR) code = DosErrorFromErrno(errno);
  if (code == 0 && ::rename(temporary.c_str(), destinationName.c_str()) != 0) {
    code = DosErrorForName(errno, destination);
  }
  if (code != 0) {
    ::unlink(temporary.c_str());
    return code;
  }
  SyncDirectoryOf(destination);
  return 0;
}
