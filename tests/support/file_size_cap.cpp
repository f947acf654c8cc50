#include "support/file_size_cap.h"

#include <algorithm>
#include <csignal>

FileSizeCap::FileSizeCap() {
  getrlimit(RLIMIT_FSIZE, &saved);
  savedHandler = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeCap::~FileSizeCap() {
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);
}

void FileSizeCap::Set(rlim_t bytes) {
  rlimit cap = saved;
  cap.rlim_cur = std::min(bytes, saved.rlim_max);
  setrlimit(RLIMIT_FSIZE, &cap);
}
