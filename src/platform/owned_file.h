// An open file handle with one owner, so that no way out of a function leaves it open. Leaving
// the owner's scope closes the handle and ignores a failure of that close (nothing can be done
// with it on the way out); CloseOwnedFile closes it where the failure counts, after a write.
#pragma once

#include <utility>

#include "platform/file_system.h"

struct OwnedFile {
  FileHandle handle = kNoFile;  // OpenFile fills it; kNoFile when nothing is owned

  OwnedFile() = default;
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  OwnedFile(OwnedFile&& other) noexcept : handle(std::exchange(other.handle, kNoFile)) {}
  OwnedFile& operator=(OwnedFile&& other) noexcept {
    if (this != &other) {
      if (handle != kNoFile) CloseFile(handle);
      handle = std::exchange(other.handle, kNoFile);
    }
    return *this;
  }
  ~OwnedFile() {
    if (handle != kNoFile) CloseFile(handle);
  }
};

// Closes the handle (kNone when none is owned); the owner holds nothing afterwards.
inline FileError CloseOwnedFile(OwnedFile& file) {
  if (file.handle == kNoFile) return FileError::kNone;
  return CloseFile(std::exchange(file.handle, kNoFile));
}

// Gives the handle up to a caller that takes its ownership.
[[nodiscard]] inline FileHandle ReleaseOwnedFile(OwnedFile& file) {
  return std::exchange(file.handle, kNoFile);
}
