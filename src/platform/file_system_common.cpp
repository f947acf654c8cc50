// What the file system's backends share, written once over their own calls.
#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

bool SameFile(const FileStatus& first, const FileStatus& second) {
  // A file number is unique only within its device, so both must match.
  return first.device == second.device && first.fileNumber == second.fileNumber;
}

FileError SyncDirectory(std::string_view dir) {
  FileHandle handle = kNoFile;
  if (const FileError error = OpenFile(dir, kOpenRead | kOpenDirectory, handle);
      error != FileError::kNone) {
    return error;
  }
  const FileError error = SyncFile(handle);
  // The sync's result is already held, so a failing close cannot replace it.
  CloseFile(handle);
  return error;
}

std::string SystemTemporaryFolder() {
  std::error_code error;
  // Given an error_code, this call reports a missing folder there instead of throwing.
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return {};
  return folder.string();
}
