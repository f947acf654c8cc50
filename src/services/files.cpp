#include "services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Names are kept whole (Linux paths are longer than 79 characters). A name holding a NUL byte
// cannot reach the system whole and names nothing.
bool SystemName(std::string_view name, std::string& cName) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  cName.assign(name);
  return true;
}

}  // namespace

int OpenFileName(std::string_view name, int flags) {
  std::string cName;
  if (!SystemName(name, cName)) {
    errno = ENOENT;
    return -1;
  }
  int fd;
  do {
    fd = ::open(cName.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
  path += name;
  return path;
}

bool FileExists(std::string_view name) {
  std::string cName;
  if (!SystemName(name, cName)) return false;
  // Non-blocking so that a named pipe does not hang the question.
  const int fd = OpenFileName(cName, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return isFile;
}

bool DirExists(std::string_view name) {
  if (name.empty() || name.find_first_of("?*") != std::string_view::npos) return false;
  if (name == "/") return true;
  // As a directory search would, a name ending in the separator finds nothing.
  if (name.back() == kPathSeparator) return false;
  std::string cName;
  if (!SystemName(name, cName)) return false;
  struct stat info {};
  return ::stat(cName.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DirectoryWritable(std::string_view name) {
  if (!DirExists(name)) return false;
  const std::string probe = JoinPath(name, ".tallyroom-probe-" + std::to_string(::getpid()));
  const int fd = OpenFileName(probe, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  // One byte, so that a directory whose disk is full counts as not writable too.
  const bool written = ::write(fd, "?", 1) == 1;
  ::close(fd);
  ::unlink(probe.c_str());
  return written;
}

int MakeDir(std::string_view name) {
  std::string cName;
  if (!SystemName(name, cName)) return kDosFileNotFound;
  if (::mkdir(cName.c_str(), 0777) == 0) return 0;
  if (errno == ENOSPC || errno == EDQUOT) return kDosCannotMakeEntry;
  return DosErrorForName(errno, name);
}

int DeleteFile(std::string_view name) {
  std::string cName;
  if (!SystemName(name, cName)) return kDosFileNotFound;
  if (::unlink(cName.c_str()) == 0) return 0;
  return DosErrorForName(errno, name);
}

std::string ProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}
