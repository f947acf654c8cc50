/*
 * Gives DOS error codes their texts and folds the platform's failures into those codes. An errno
 * value is first made a FileError and then takes the same switch as other failures, so both routes
 * agree on the code. The mapping loses detail, since several failures share one code, and it sees
 * only the error, not the name it happened on.
 */
#include "services/dos_errors.h"

namespace {

struct ErrorText {
  int code;
  const char* text;
};

// The codes have gaps (no 14, 37 to 49, 73 to 79 or 81), so an entry's position is not its code
// and the table has to be searched by the code field.
constexpr ErrorText kErrorTexts[] = {
    {0, "No error"},
    {1, "Invalid function number"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid access code"},
    {13, "Invalid data"},
    {15, "Invalid drive"},
    {16, "Cannot remove current directory"},
    {17, "Not same device"},
    {18, "No more files"},
    {19, "Disk write-protected"},
    {20, "Unknown unit"},
    {21, "Drive not ready"},
    {22, "Unknown command"},
    {23, "Data error (CRC)"},
    {24, "Bad request structure length"},
    {25, "Seek error"},
    {26, "Unknown media type"},
    {27, "Sector not found"},
    {28, "Printer out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Invalid disk change"},
    {35, "FCB unavailable"},
    {36, "Sharing buffer overflow"},
    {50, "Network request not supported"},
    {51, "Remote computer not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Network device no longer exists"},
    {56, "Network BIOS command limit exceeded"},
    {57, "Network adapter hardware error"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Incompatible remote adapter"},
    {61, "Print queue full"},
    {62, "Not enough space for print file"},
    {63, "Print file deleted"},
    {64, "Network name deleted"},
    {65, "Network access denied"},
    {66, "Network device type incorrect"},
    {67, "Network name not found"},
    {68, "Network name limit exceeded"},
    {69, "Network BIOS session limit exceeded"},
    {70, "Sharing temporarily paused"},
    {71, "Network request not accepted"},
    {72, "Print or disk redirection paused"},
    {80, "File already exists"},
    {82, "Cannot make directory entry"},
    {83, "Fail on critical error"},
    {84, "Too many redirections"},
    {85, "Duplicate redirection"},
    {86, "Invalid password"},
    {87, "Invalid parameter"},
    {88, "Network data fault"},
};

}  // namespace

std::string DosErrorText(int code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  // Reached for codes in the gaps as well, such as 14 or 81.
  return "Unknown error";
}

int DosErrorFromFileError(FileError error) {
  switch (error) {
    case FileError::kNone: return 0;
    // The error alone cannot tell a missing file from a missing directory. DosErrorForName looks
    // at the directory too and can turn this 2 into a 3.
    case FileError::kNotFound: return kDosFileNotFound;
    case FileError::kNotDirectory:
    case FileError::kNameTooLong:
    case FileError::kLinkLoop: return kDosPathNotFound;
    case FileError::kTooManyOpen: return 4;
    case FileError::kPermission:
    case FileError::kIsDirectory:
    case FileError::kNotEmpty:
    case FileError::kNotRegular: return kDosAccessDenied;
    case FileError::kBadHandle: return 6;
    case FileError::kNoMemory: return 8;
    case FileError::kNoDevice: return 15;
    // LockForThisRun catches kBusy before it gets here and answers with a lock violation, 33,
    // instead of 16.
    case FileError::kBusy: return 16;
    case FileError::kCrossDevice: return 17;
    case FileError::kReadOnly: return 19;
    // MakeDir likewise handles a full disk itself, with 82 in place of this write fault.
    case FileError::kNoSpace: return 29;
    case FileError::kInUse: return kDosSharingViolation;
    case FileError::kExists: return 80;
    case FileError::kInvalid: return 87;
    // These have no closer code and leave the switch for the general failure, 31, as would a value
    // that has no case here.
    case FileError::kIo:
    case FileError::kTimedOut:
    case FileError::kOther: break;
  }
  return 31;
}

int DosErrorFromErrno(int err) { return DosErrorFromFileError(FileErrorFromErrno(err)); }
