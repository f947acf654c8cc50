// error_sweep BIN_DIR [--jobs N] [--only LETTERS] [--keep] [--most-per-call N] [--offset N]
//   [--points-named TEXT]
//   as kill_sweep's options.
//
// A failed call never loses a confirmed bet nor passes for a success. Each scenario is run
// once under strace -f to list the file calls of the program and of each run of kvzip and
// kvunzip; then, for each of them, the scenario is run again with that one call failing with
// EIO (and, for a call that writes or makes, with ENOSPC as well), and clean runs follow until
// one finishes. By their end every confirmed bet is in exactly one upload packet; and the
// faulted run, when it left a confirmed bet out of the upload folder, neither exits 0 nor ends
// on "No Bets Made" or the upload screen.
#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>

#include "sweep.h"

namespace {

bool Writes(const FaultPoint& point) {
  static const std::set<std::string> writing = {
      "write",     "pwrite64", "writev",  "fsync", "fdatasync", "rename",    "renameat",
      "renameat2", "mkdir",    "mkdirat", "link",  "linkat",    "ftruncate", "creat"};
  if (writing.count(point.call) > 0) return true;
  return (point.call == "openat" || point.call == "open") &&
         point.line.find("O_CREAT") != std::string::npos;
}

// strace fails a call by not making it, so a close it fails leaves the descriptor open, and
// a lock held through it too, which no kernel does; a folder's close has nothing to write back
// and fails with nothing else, so those are left out. The recording's folders are still there.
bool ClosesAFolder(const FaultPoint& point) {
  const size_t open = point.line.find('<');
  const size_t close = point.line.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return false;
  struct stat info {};
  return stat(point.line.substr(open + 1, close - open - 1).c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

std::vector<std::string> ErrorsAt(const FaultPoint& point) {
  static const std::set<std::string> fileCalls = {
      "openat",     "open",       "creat",      "read",     "pread64",   "readv",
      "write",      "pwrite64",   "writev",     "fsync",    "fdatasync", "rename",
      "renameat",   "renameat2",  "unlink",     "unlinkat", "mkdir",     "mkdirat",
      "rmdir",      "close",      "getdents64", "link",     "linkat",    "ftruncate",
      "newfstatat", "statx",      "fstat",      "lseek",    "utimensat", "fchmod",
      "fchmodat",   "faccessat2", "faccessat",  "access",   "readlink",  "copy_file_range",
      "sendfile",   "flock",      "fcntl"};
  if (fileCalls.count(point.call) == 0) return {};
  if (point.call == "close" && ClosesAFolder(point)) return {};
  std::vector<std::string> errors = {"error=EIO"};
  if (Writes(point)) errors.emplace_back("error=ENOSPC");
  return errors;
}

}  // namespace

int main(int argc, char** argv) {
  SweepSettings settings;
  settings.title = "An error at every file call";
  settings.actionsAt = ErrorsAt;
  if (!ParseSweepOptions(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: error_sweep BIN_DIR [--jobs N] [--only LETTERS] [--keep] "
                 "[--most-per-call N] [--offset N] [--points-named TEXT]\n");
    return 2;
  }
  return RunSweep(settings);
}
