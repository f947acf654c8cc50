#include <string>

#include "platform/owned_file.h"
#include "services/dos_errors.h"
#include "services/files.h"

namespace {

constexpr size_t kCopyBlock = 16384;

int CopyOpenFiles(FileHandle source, FileHandle destination, const FileStatus& sourceStatus) {
  static thread_local char block[kCopyBlock];
  for (;;) {
    size_t got = 0;
    if (const FileError error = ReadFull(source, block, kCopyBlock, got);
        error != FileError::kNone) {
      return DosErrorFromFileError(error);
    }
    if (const FileError error = WriteAll(destination, block, got); error != FileError::kNone) {
      return DosErrorFromFileError(error);
    }
    if (got < kCopyBlock) break;
  }
  return DosErrorFromFileError(SetFileTimes(destination, sourceStatus.times));
}

// A name beside the destination that no other file has, opened for writing.
FileError CreateTemporaryBeside(std::string_view destination, std::string& temporary,
                                OwnedFile& file) {
  const std::string name(NameOf(destination));
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = SiblingPath(destination, HiddenName(name + "." + std::to_string(ProcessNumber()) +
                                                    "-" + std::to_string(++serial)));
    const FileError error =
        OpenFile(temporary, kOpenWrite | kOpenCreate | kOpenExclusive, file.handle);
    if (error != FileError::kExists) return error;
  }
  return FileError::kExists;
}

// Closes the file; the close's failure counts when nothing failed before it.
void CloseKeepingFirstFailure(OwnedFile& file, int& code) {
  const FileError error = CloseOwnedFile(file);
  if (code == 0) code = DosErrorFromFileError(error);
}

}  // namespace

namespace {

int CopyFileUnder(std::string_view source, std::string_view destination, bool replace) {
  if (source.empty() || destination.empty()) return kDosFileNotFound;
  if (source.find('\0') != std::string_view::npos ||
      destination.find('\0') != std::string_view::npos) {
    return kDosFileNotFound;
  }
  OwnedFile in;
  if (const FileError error = OpenFile(source, kOpenRead, in.handle); error != FileError::kNone) {
    return DosErrorForName(error, source);
  }
  FileStatus sourceStatus;
  if (const FileError error = StatusOfFile(in.handle, sourceStatus); error != FileError::kNone) {
    return DosErrorFromFileError(error);
  }
  FileStatus destinationStatus;
  const bool destinationThere = StatusOfEntry(destination, destinationStatus) == FileError::kNone;
  if (destinationThere && SameFile(destinationStatus, sourceStatus)) {
    return kDosSharingViolation;
  }
  if (destinationThere && destinationStatus.kind != FileKind::kRegular) {
    // A link, device or pipe at the name is the player's, never ours to replace or write into.
    return kDosAccessDenied;
  }
  // The copy is made under a temporary name beside the destination and takes the
  // destination's name only when it is whole and on the disk, so that a full or failing disk
  // leaves an older file of that name as it was.
  std::string temporary;
  OwnedFile out;
  if (const FileError error = CreateTemporaryBeside(destination, temporary, out);
      error != FileError::kNone) {
    return DosErrorForName(error, destination);
  }
  int code = CopyOpenFiles(in.handle, out.handle, sourceStatus);
  if (code == 0) code = DosErrorFromFileError(SyncFile(out.handle));
  CloseOwnedFile(in);
  CloseKeepingFirstFailure(out, code);
  if (code == 0) {
    const FileError error = replace ? RenameFile(temporary, destination)
                                    : RenameWithoutReplacing(temporary, destination);
    if (error != FileError::kNone) {
      code = DosErrorForName(error, destination);
    }
  }
  if (code != 0) {
    RemoveFile(temporary);
    return code;
  }
  SyncDirectoryOf(destination);
  return 0;
}

}  // namespace

int CopyFile(std::string_view source, std::string_view destination) {
  return CopyFileUnder(source, destination, true);
}

int CopyFileToFreeName(std::string_view source, std::string_view destination) {
  return CopyFileUnder(source, destination, false);
}
