// What the file system's backends share, written once over their own calls.
#include "platform/file_system.h"

bool SameFile(const FileStatus& first, const FileStatus& second) {
  return first.device == second.device && first.fileNumber == second.fileNumber;
}

FileError SyncDirectory(std::string_view dir) {
  FileHandle handle = kNoFile;
  if (const FileError error = OpenFile(dir, kOpenRead | kOpenDirectory, handle);
      error != FileError::kNone) {
    return error;
  }
  const FileError error = SyncFile(handle);
  CloseFile(handle);
  return error;
}
