// How the program ends. The run unwinds to RunProgram by exception, so that the terminal is
// restored and tests can run the program many times in one process. The functions below never
// return: each throws a RunEnds.
//
// One error style for each boundary: the platform answers with a FileError; the services turn
// it into a DOS error code where the caller decides (each services header says which of its
// functions do) and into a failure number below where nobody can go on; above the services a
// failure is passed on, and only the shell catches one.
#pragma once

#include <exception>
#include <string_view>

#include "platform/file_system.h"

// The program's exit statuses: a run that ended normally, one that ended through a failure or
// a message that stopped it, and one whose bets were packed but whose upload packet could not
// be copied to the upload directory (it waits in the work directory for the next start).
constexpr int kExitNormal = 0;
constexpr int kExitFailure = 1;
constexpr int kExitPacketNotDelivered = 2;

// What ends the run is thrown as a RunEnds and nothing else: the run's handlers take the kinds
// below, and main takes whatever escapes them as the std::exception it is, so that the
// terminal is given back and the reason told instead of the program being aborted.
class RunEnds : public std::exception {
 public:
  const char* what() const noexcept override { return text_; }

 protected:
  // The text is "what" followed by the number.
  RunEnds(const char* what, int number) noexcept;

 private:
  char text_[64];
};

// Thrown to end the program at once (after its last screen has been drawn).
struct ProgramEnded : RunEnds {
  explicit ProgramEnded(int exitCode) noexcept;
  int exitCode;

 protected:
  ProgramEnded(int exitCode, const char* what, int number) noexcept;
};

// A sport's KAVEL.DAT is missing or invalid: its message is on the screen. The run packs the
// bets already placed before it ends.
struct SportDataUnusable : ProgramEnded {
  SportDataUnusable(int sport, bool invalid) noexcept;
  int sport;
  bool invalid;  // false: the file is missing
};

// Thrown by any operation whose failure no caller handles; the run-wide error handler shows
// the failure number and its text and ends the program.
struct ProgramFailure : RunEnds {
  explicit ProgramFailure(int number) noexcept;
  int number;
};

// Failure numbers that the error handler distinguishes.
constexpr int kFailDeviceTimeout = 24;
constexpr int kFailDeviceFault = 25;
constexpr int kFailBadFileNumber = 52;
constexpr int kFailFileNotFound = 53;
constexpr int kFailBadFileMode = 54;
constexpr int kFailDeviceIo = 57;
constexpr int kFailDiskFull = 61;
constexpr int kFailPastEndOfFile = 62;
constexpr int kFailBadFileName = 64;
constexpr int kFailPathNotFound = 76;
constexpr int kFailPermissionDenied = 70;

[[noreturn]] void EndProgram(int exitCode = 0);
[[noreturn]] void Fail(int failureNumber);
// The failure number for the reason a file operation failed.
int FailureNumberFor(FileError error);
[[noreturn]] void FailWith(FileError error);
// The same for a failure on the name: a file that cannot be opened because its directory is
// missing is "path not found"; an empty name or one holding a NUL byte is a bad file name.
[[noreturn]] void FailOnName(FileError error, std::string_view name);
