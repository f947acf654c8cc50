#include "services/failure.h"

#include <cerrno>

void EndProgram(int exitCode) { throw ProgramEnded{exitCode}; }

void Fail(int failureNumber) { throw ProgramFailure{failureNumber}; }

int FailureNumberForErrno(int err) {
  switch (err) {
    case ENOENT: return kFailFileNotFound;
    case ENOTDIR: return kFailPathNotFound;
    case ENAMETOOLONG: return kFailBadFileName;
    case EBADF: return kFailBadFileNumber;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kFailDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kFailPermissionDenied;
    case EIO: return kFailDeviceIo;
    case ETIMEDOUT: return kFailDeviceTimeout;
    default: return kFailDeviceFault;
  }
}

void FailWithErrno(int err) { Fail(FailureNumberForErrno(err)); }
