/*
 * Turns two separate numberings of failure, the system's codes and the C runtime's errno values,
 * into the one FileError set. Each numbering has its own constant table, and a shared search walks
 * the table its caller picks. The tables must stay apart because the same number differs between
 * them: 5 is ERROR_ACCESS_DENIED in one, giving kPermission, and EIO in the other, giving kIo.
 */
#include "platform/windows/system_errors.h"

#include <windows.h>

#include <cerrno>

namespace {

// One row of either table; several codes may share a reason, so a FileError cannot be turned back
// into its code.
struct Reason {
  // Wide enough for a DWORD from GetLastError; the errno rows hold small positive constants, which
  // fit unchanged.
  unsigned long code;
  FileError error;
};

// clang-format off: one code and its reason a line
constexpr Reason kSystemReasons[] = {
    {ERROR_SUCCESS, FileError::kNone},
    {ERROR_FILE_NOT_FOUND, FileError::kNotFound},
    {ERROR_PATH_NOT_FOUND, FileError::kNotFound},
    {ERROR_INVALID_NAME, FileError::kNotFound},
    {ERROR_BAD_NETPATH, FileError::kNotFound},
    {ERROR_BAD_PATHNAME, FileError::kNotFound},
    {ERROR_DIRECTORY, FileError::kNotDirectory},
    {ERROR_FILENAME_EXCED_RANGE, FileError::kNameTooLong},
    {ERROR_CANT_RESOLVE_FILENAME, FileError::kLinkLoop},
    {ERROR_TOO_MANY_OPEN_FILES, FileError::kTooManyOpen},
    {ERROR_ACCESS_DENIED, FileError::kPermission},
    {ERROR_PRIVILEGE_NOT_HELD, FileError::kPermission},
    {ERROR_DIR_NOT_EMPTY, FileError::kNotEmpty},
    {ERROR_INVALID_HANDLE, FileError::kBadHandle},
    {ERROR_NOT_ENOUGH_MEMORY, FileError::kNoMemory},
    {ERROR_OUTOFMEMORY, FileError::kNoMemory},
    {ERROR_INVALID_DRIVE, FileError::kNoDevice},
    {ERROR_NOT_READY, FileError::kNoDevice},
    {ERROR_BAD_UNIT, FileError::kNoDevice},
    {ERROR_DEV_NOT_EXIST, FileError::kNoDevice},
    {ERROR_SHARING_VIOLATION, FileError::kBusy},
    {ERROR_LOCK_VIOLATION, FileError::kBusy},
    {ERROR_NOT_SAME_DEVICE, FileError::kCrossDevice},
    {ERROR_WRITE_PROTECT, FileError::kReadOnly},
    {ERROR_DISK_FULL, FileError::kNoSpace},
    {ERROR_HANDLE_DISK_FULL, FileError::kNoSpace},
    {ERROR_FILE_TOO_LARGE, FileError::kNoSpace},
    {ERROR_FILE_EXISTS, FileError::kExists},
    {ERROR_ALREADY_EXISTS, FileError::kExists},
    {ERROR_INVALID_PARAMETER, FileError::kInvalid},
    {ERROR_CRC, FileError::kIo},
    {ERROR_READ_FAULT, FileError::kIo},
    {ERROR_WRITE_FAULT, FileError::kIo},
    {ERROR_GEN_FAILURE, FileError::kIo},
    {ERROR_SEM_TIMEOUT, FileError::kTimedOut},
};

// The values the C runtime sets errno to.
constexpr Reason kRuntimeReasons[] = {
    {0, FileError::kNone},
    {ENOENT, FileError::kNotFound},
    {ENOTDIR, FileError::kNotDirectory},
    {ENAMETOOLONG, FileError::kNameTooLong},
    {EMFILE, FileError::kTooManyOpen},
    {ENFILE, FileError::kTooManyOpen},
    {EACCES, FileError::kPermission},
    {EPERM, FileError::kPermission},
    {EISDIR, FileError::kIsDirectory},
    {ENOTEMPTY, FileError::kNotEmpty},
    {EBADF, FileError::kBadHandle},
    {ENOMEM, FileError::kNoMemory},
    {ENODEV, FileError::kNoDevice},
    {EBUSY, FileError::kBusy},
    {EXDEV, FileError::kCrossDevice},
    {EROFS, FileError::kReadOnly},
    {ENOSPC, FileError::kNoSpace},
    {EFBIG, FileError::kNoSpace},
    {EEXIST, FileError::kExists},
    {EINVAL, FileError::kInvalid},
    {EIO, FileError::kIo},
};
// clang-format on

template <size_t N>
FileError Lookup(const Reason (&reasons)[N], unsigned long code) {
  // The first match wins, so a second row for the same code would have no effect.
  for (const Reason& reason : reasons)
    if (reason.code == code) return reason.error;
  // Success has its own row with code 0, so an unlisted code is never taken for kNone.
  return FileError::kOther;
}

}  // namespace

FileError FileErrorFromSystem(unsigned long code) { return Lookup(kSystemReasons, code); }

// Call it straight after the failed call, since another system call in between, even a cleanup,
// may replace the thread's code.
FileError LastSystemError() { return FileErrorFromSystem(GetLastError()); }

// A negative value becomes a huge unsigned one in the cast, matches no row and gives kOther.
FileError FileErrorFromErrno(int err) {
  return Lookup(kRuntimeReasons, static_cast<unsigned long>(err));
}
