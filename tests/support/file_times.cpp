/*
 * Reads and writes file times by way of the platform layer, turning its error codes into plain
 * results.
 */
#include "support/file_times.h"

FileTimes TimesOf(const std::string& path) {
  FileStatus status;
  if (StatusOfName(path, status) != FileError::kNone) return {};
  return status.times;
}

bool SetTimesOf(const std::string& path, const FileTimes& times) {
  FileHandle file = kNoFile;
  if (OpenFile(path, kOpenWrite, file) != FileError::kNone) return false;
  const bool set = SetFileTimes(file, times) == FileError::kNone;
  // CloseFile stands first so that it runs even when setting the times failed; either failure
  // gives false.
  return CloseFile(file) == FileError::kNone && set;
}

bool MoveTimesOf(const std::string& path, int64_t seconds) {
  FileStatus status;
  if (StatusOfName(path, status) != FileError::kNone) return false;
  // The other two fields are zeroed, dropping fractions of a second.
  return SetTimesOf(
      path, {status.times.accessSeconds + seconds, 0, status.times.modifySeconds + seconds, 0});
}
