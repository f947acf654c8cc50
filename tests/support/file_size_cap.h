// A full disk for a test: a cap on the size of every file the test process (and the programs
// it starts) writes, with SIGXFSZ ignored so that a write past the cap fails with EFBIG instead
// of killing the process; the old cap and signal action come back when the object goes.
#pragma once

#include <sys/resource.h>

class FileSizeCap {
 public:
  FileSizeCap();
  ~FileSizeCap();
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;
  void Set(rlim_t bytes);

 private:
  rlimit saved{};
  void (*savedHandler)(int) = nullptr;
};
