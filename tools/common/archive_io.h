// What the archiver helpers (and the test packets' writer) share: a write that finishes or
// fails, a member's date as a ZIP entry holds it, owners of descriptors and archives, and the
// one way a helper ends with a reason. The helpers' functions answer false with the reason;
// only main turns a reason into the last line and exit status 1, through Refuse.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <minizip/zip.h>

// Ends the helper's output with "NAME: " and the reason on standard error; exit status 1.
inline int Refuse(const char* helper, const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", helper, reason.c_str());
  std::fflush(stderr);
  return 1;
}

// A descriptor with one owner: leaving the scope closes it, a failure then ignored; Close
// reports the failure of a close that counts (after a write), keeping errno.
struct OwnedDescriptor {
  int fd = -1;
  OwnedDescriptor() = default;
  explicit OwnedDescriptor(int opened) noexcept : fd(opened) {}
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  ~OwnedDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  bool Close() noexcept { return ::close(std::exchange(fd, -1)) == 0; }
};

// An archive being written by minizip: leaving the scope closes it, a failure then ignored;
// the close whose result counts takes it with release().
struct ZipWriterClose {
  void operator()(zipFile archive) const noexcept { zipClose(archive, nullptr); }
};
using ZipWriter = std::unique_ptr<std::remove_pointer_t<zipFile>, ZipWriterClose>;

// Writes every byte; false when the system refuses one (a full disk, a closed pipe).
inline bool WriteAllBytes(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// The local time of a moment, in the fields of a ZIP entry.
inline zip_fileinfo ZipInfoAt(time_t moment) {
  zip_fileinfo info{};
  struct tm local {};
  localtime_r(&moment, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}
