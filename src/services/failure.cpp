/*
 * Builds the exceptions that end a run and picks the failure number for a platform error. The Fail
 * functions all end in a throw, so statements after a call to one never run.
 */
#include "services/failure.h"

#include <cstdio>

#include "services/dos_errors.h"
#include "services/files.h"

// Formatting into a fixed buffer needs no allocation, and longer text would be cut at 63
// characters. The longest text here has 50; a space and an int of up to 11 characters make 62.
RunEnds::RunEnds(const char* what, int number) noexcept : text_{} {
  std::snprintf(text_, sizeof text_, "%s %d", what, number);
}

ProgramEnded::ProgramEnded(int status) noexcept
    : ProgramEnded(status, "the run ended with exit status", status) {}

ProgramEnded::ProgramEnded(int status, const char* what, int number) noexcept
    : RunEnds(what, number), exitCode(status) {}

SportDataUnusable::SportDataUnusable(int unusableSport, bool isInvalid) noexcept
    : ProgramEnded(kExitFailure, "no handler took the unusable offline data of sport",
                   unusableSport),
      sport(unusableSport),
      invalid(isInvalid) {}

ProgramFailure::ProgramFailure(int failureNumber) noexcept
    : RunEnds("no handler took failure", failureNumber), number(failureNumber) {}

void EndProgram(int exitCode) { throw ProgramEnded(exitCode); }

void Fail(int failureNumber) { throw ProgramFailure(failureNumber); }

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
    // Errors without a number of their own, such as kBusy, become 25.
    default: return kFailDeviceFault;
  }
}

void FailWith(FileError error) { Fail(FailureNumberFor(error)); }

void FailOnName(FileError error, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) Fail(kFailBadFileName);
  // This also catches kNotDirectory, kNameTooLong and kLinkLoop. A name that is too long therefore
  // gives 76 here, but 64 through FailWith.
  if (DosErrorForName(error, name) == kDosPathNotFound) Fail(kFailPathNotFound);
  FailWith(error);
}
