// DOS extended error codes: the ones the program names, their short texts, and the codes of
// the system's failures. The services that report failure as a result give these codes; the
// ones that end the program give the failure numbers of services/failure.h.
#pragma once

#include <string>

#include "platform/file_system.h"

constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosAccessDenied = 5;
constexpr int kDosNoMoreFiles = 18;
constexpr int kDosSharingViolation = 32;
constexpr int kDosLockViolation = 33;
constexpr int kDosFileExists = 80;
constexpr int kDosCannotMakeEntry = 82;
std::string DosErrorText(int code);
int DosErrorFromFileError(FileError error);
int DosErrorFromErrno(int err);
