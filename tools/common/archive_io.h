// What the archiver helpers (and the test packets' writer) share: a write that finishes or
// fails, and a member's date as a ZIP entry holds it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <ctime>

#include <minizip/zip.h>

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
