/*
 * Takes an exclusive lock without waiting, and gives it up by closing the handle that holds it.
 */
#include "support/held_lock.h"

#ifdef _WIN32

#include <windows.h>

bool HeldLock::Take(const std::string& name) {
  Release();
  const int length = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
  // The length includes the closing zero; a failed conversion leaves an empty name.
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), length);
  // Sharing is fully allowed, so another opener is stopped by the lock and not by the open.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                  &whole)) {
    CloseHandle(file);
    return false;
  }
  handle = file;
  return true;
}

void HeldLock::Release() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

#else

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool HeldLock::Take(const std::string& name) {
  Release();
  // A flock belongs to this open of the file, so it conflicts with another open even in the same
  // process. O_CLOEXEC keeps started programs from holding it on.
  fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  Release();
  return false;
}

void HeldLock::Release() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

#endif
