#include "services/files.h"

#include <string>

#include "platform/host.h"
#include "platform/owned_file.h"
#include "services/dos_errors.h"

namespace {

// A name holding a NUL byte cannot reach the system whole and names nothing.
bool Unnameable(std::string_view name) {
  return name.empty() || name.find('\0') != std::string_view::npos;
}

}  // namespace

void SyncDirectoryOf(std::string_view path) { SyncDirectory(DirectoryOf(path)); }

bool FileExists(std::string_view name) {
  OwnedFile file;
  return OpenFile(name, kOpenRead, file.handle) == FileError::kNone;
}

EntryKind EntryKindOf(std::string_view name) {
  FileStatus status;
  if (StatusOfEntry(name, status) != FileError::kNone) return EntryKind::kNone;
  switch (status.kind) {
    case FileKind::kRegular: return EntryKind::kOrdinaryFile;
    case FileKind::kDirectory: return EntryKind::kDirectory;
    case FileKind::kLink: return EntryKind::kLink;
    case FileKind::kOther: break;
  }
  return EntryKind::kOther;
}

bool NameTaken(std::string_view name) { return EntryKindOf(name) != EntryKind::kNone; }

bool OrdinaryFileOrFree(std::string_view name) {
  const EntryKind kind = EntryKindOf(name);
  return kind == EntryKind::kNone || kind == EntryKind::kOrdinaryFile;
}

bool DirExists(std::string_view name) {
  if (name.empty() || name.find_first_of("?*") != std::string_view::npos) return false;
  if (IsRootPath(name)) return true;
  // As a directory search would, a name ending in the separator finds nothing.
  if (EndsWithSeparator(name)) return false;
  FileStatus status;
  return StatusOfName(name, status) == FileError::kNone && status.kind == FileKind::kDirectory;
}

// The one place where a missing name is told apart from a missing directory.
int DosErrorForName(FileError error, std::string_view name) {
  if (error != FileError::kNotFound) return DosErrorFromFileError(error);
  const std::string dir = DirectoryOf(name);
  if (NameOf(name).size() == name.size() || IsRootPath(dir)) return kDosFileNotFound;
  return DirExists(dir) ? kDosFileNotFound : kDosPathNotFound;
}

bool DirectoryWritable(std::string_view name) {
  if (!DirExists(name)) return false;
  const std::string probe =
      JoinPath(name, HiddenName("tallyroom-probe-" + std::to_string(ProcessNumber())));
  OwnedFile file;
  constexpr unsigned kNewFile = kOpenWrite | kOpenCreate | kOpenExclusive;
  FileError error = OpenFile(probe, kNewFile, file.handle);
  if (error == FileError::kExists) {
    // Left by a killed run of the same number, or planted: the name goes, whatever it is.
    RemoveFile(probe);
    error = OpenFile(probe, kNewFile, file.handle);
  }
  if (error != FileError::kNone) return false;
  // One byte, so that a directory whose disk is full counts as not writable too.
  const bool written = WriteAll(file.handle, "?", 1) == FileError::kNone;
  CloseOwnedFile(file);
  RemoveFile(probe);
  return written;
}

bool SameDirectory(std::string_view first, std::string_view second) {
  FileStatus a;
  FileStatus b;
  return StatusOfName(first, a) == FileError::kNone &&
         StatusOfName(second, b) == FileError::kNone && a.kind == FileKind::kDirectory &&
         SameFile(a, b);
}

int MakeDir(std::string_view name) {
  if (Unnameable(name)) return kDosFileNotFound;
  const FileError error = MakeDirectory(name);
  if (error == FileError::kNone) return 0;
  if (error == FileError::kNoSpace) return kDosCannotMakeEntry;
  return DosErrorForName(error, name);
}

int DeleteFile(std::string_view name) {
  if (Unnameable(name)) return kDosFileNotFound;
  const FileError error = RemoveFile(name);
  if (error == FileError::kNone) return 0;
  return DosErrorForName(error, name);
}

int LockForThisRun(std::string_view name) {
  const FileError error = HoldExclusiveLock(name);
  if (error == FileError::kBusy) return kDosLockViolation;
  return DosErrorForName(error, name);
}

std::string ProgramPath() { return HostProgramPath(); }
