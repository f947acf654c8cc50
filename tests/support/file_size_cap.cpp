/*
 * Saves the limit and signal action on construction, and restores both on destruction.
 */
#include "support/file_size_cap.h"

#ifdef _WIN32

FileSizeCap::FileSizeCap() = default;
FileSizeCap::~FileSizeCap() = default;
void FileSizeCap::Set(uint64_t /*bytes*/) {}

#else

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

void FileSizeCap::Set(uint64_t bytes) {
  rlimit cap = saved;
  // Lowers only the soft limit and never asks for more than the hard one, so the old value can be
  // restored.
  cap.rlim_cur = std::min<rlim_t>(bytes, saved.rlim_max);
  setrlimit(RLIMIT_FSIZE, &cap);
}

#endif
