// The lock of another copy of the program on a file (made when missing), held from Take until
// Release or the end of the object: an exclusive flock here, a LockFileEx range of the whole
// file on Windows, each on a handle of its own as another process's would be.
#pragma once

#include <string>

class HeldLock {
 public:
  HeldLock() = default;
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  // False when the file cannot be opened or is locked already.
  bool Take(const std::string& name);
  void Release();

 private:
#ifdef _WIN32
  void* handle = nullptr;
#else
  int fd = -1;
#endif
};
