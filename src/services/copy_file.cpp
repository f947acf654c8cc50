#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  // Opened without truncation first: a copy onto the source itself must not empty it.
  const int out = OpenFileName(destination, O_WRONLY | O_CREAT);
  if (out < 0) {
    const int code = DosErrorForName(errno, destination);
    ::close(in);
    return code;
  }
  struct stat destinationInfo {};
  int code = 0;
  if (::fstat(out, &destinationInfo) != 0) {
    code = DosErrorFromErrno(errno);
  } else if (destinationInfo.st_dev == sourceInfo.st_dev &&
             destinationInfo.st_ino == sourceInfo.st_ino) {
    code = kDosSharingViolation;
  } else if (::ftruncate(out, 0) != 0) {
    code = DosErrorFromErrno(errno);
  } else {
    code = CopyOpenFiles(in, out, sourceInfo);
  }
  ::close(in);
  if (::close(out) != 0 && code == 0 && errno != EINTR) code = DosErrorFromErrno(errno);
  return code;
}
