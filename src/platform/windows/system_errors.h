// The reasons of the platform (platform/file_system.h) for the error codes of Windows.
#pragma once

#include "platform/file_system.h"

// The reason for a code of GetLastError; kOther for one the program does not tell apart.
FileError FileErrorFromSystem(unsigned long code);
// The reason for the last failed call of this thread.
FileError LastSystemError();
