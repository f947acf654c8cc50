// A full disk for a test: a cap on the size of every file the test process (and the programs
// it starts) writes, with SIGXFSZ ignored so that a write past the cap fails with EFBIG instead
// of killing the process; the old cap and signal action come back when the object goes.
// Windows has no such cap: there the object does nothing, and the tests of a full disk skip.
#pragma once

#include <cstdint>

#ifndef _WIN32
#include <sys/resource.h>
#endif

class FileSizeCap {
 public:
#ifdef _WIN32
  static constexpr bool kAvailable = false;
#else
  static constexpr bool kAvailable = true;
#endif
  FileSizeCap();
  ~FileSizeCap();
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;
  void Set(uint64_t bytes);

 private:
#ifndef _WIN32
  rlimit saved{};
  void (*savedHandler)(int) = nullptr;
#endif
};
