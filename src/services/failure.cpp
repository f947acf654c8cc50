#include "services/failure.h"

#include "services/dos_errors.h"
#include "services/files.h"

void EndProgram(int exitCode) { throw ProgramEnded{exitCode}; }

void Fail(int failureNumber) { throw ProgramFailure{failureNumber}; }

int FailureNumberFor(FileError error) {
  switch (error) {
    case FileError::kNotFound: return kFailFileNotFound;
    case FileError::kNotDirectory: return kFailPathNotFound;
    case FileError::kNameTooLong: return kFailBadFileName;
    case FileError::kBadHandle: return kFailBadFileNumber;
    case FileError::kNotRegular: return kFailBadFileMode;
    case FileError::kNoSpace: return kFailDiskFull;
    case FileError::kPermission:
    case FileError::kReadOnly: return kFailPermissionDenied;
    case FileError::kIo: return kFailDeviceIo;
    case FileError::kTimedOut: return kFailDeviceTimeout;
    default: return kFailDeviceFault;
  }
}

void FailWith(FileError error) { Fail(FailureNumberFor(error)); }

void FailOnName(FileError error, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) Fail(kFailBadFileName);
  if (DosErrorForName(error, name) == kDosPathNotFound) Fail(kFailPathNotFound);
  FailWith(error);
}
