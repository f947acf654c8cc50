/*
 * Puts changes to files on the disk by pairing each rename or removal with a flush of the folder
 * that holds the name. A replacement goes through a hidden sibling file first, while the other
 * calls work on the name they are given. The first step that fails decides the DOS code returned.
 */
#include "services/durable_file.h"

#include <string>

#include "platform/owned_file.h"
#include "services/dos_errors.h"
#include "services/files.h"

namespace {

// Staying in the target's folder keeps the later rename within one volume; for b.dat and process
// 41 the name is built from "b.dat.41".
std::string HiddenBeside(std::string_view path) {
  return SiblingPath(path,
                     HiddenName(std::string(NameOf(path)) + "." + std::to_string(ProcessNumber())));
}

}  // namespace

int ReplaceFileDurably(std::string_view path, std::string_view bytes) {
  const std::string temporary = HiddenBeside(path);
  RemoveFile(temporary);  // one a stopped run of the same number left
  OwnedFile file;
  if (const FileError error =
          OpenFile(temporary, kOpenWrite | kOpenCreate | kOpenExclusive, file.handle);
      error != FileError::kNone) {
    return DosErrorForName(error, temporary);
  }
  FileError error = WriteAll(file.handle, bytes.data(), bytes.size());
  // The bytes must be flushed before the rename, or a power cut could leave the new name on
  // incomplete contents.
  if (error == FileError::kNone) error = SyncFile(file.handle);
  // Closed even after a failed write, as Windows may refuse to rename or remove an open file.
  const FileError closeError = CloseOwnedFile(file);
  if (error == FileError::kNone) error = closeError;
  if (error == FileError::kNone) error = RenameFile(temporary, path);
  if (error != FileError::kNone) {
    RemoveFile(temporary);
    return DosErrorFromFileError(error);
  }
  SyncDirectoryOf(path);
  return 0;
}

int RenameDurably(std::string_view from, std::string_view to) {
  if (const FileError error = RenameFile(from, to); error != FileError::kNone) {
    return DosErrorFromFileError(error);
  }
  SyncDirectoryOf(to);
  // Within one folder, a single flush covers both names.
  if (DirectoryOf(from) != DirectoryOf(to)) SyncDirectoryOf(from);
  return 0;
}

int RemoveDurably(std::string_view path) {
  const FileError error = RemoveFile(path);
  if (error == FileError::kNotFound) return 0;
  if (error != FileError::kNone) return DosErrorFromFileError(error);
  SyncDirectoryOf(path);
  return 0;
}

int FlushFileDurably(std::string_view path) {
  FileStatus status;
  if (const FileError looked = StatusOfEntry(path, status); looked != FileError::kNone) {
    return DosErrorFromFileError(looked);
  }
  if (status.kind != FileKind::kRegular) return DosErrorFromFileError(FileError::kNotRegular);
  // Opened to write, nothing written: Windows flushes only a file its handle may write.
  OwnedFile file;
  if (const FileError opened = OpenFile(path, kOpenWrite, file.handle);
      opened != FileError::kNone) {
    return DosErrorFromFileError(opened);
  }
  return DosErrorFromFileError(SyncFile(file.handle));
}
