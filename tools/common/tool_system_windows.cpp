// The archiver helpers' system calls on Windows: the wide calls, with names turned from UTF-8
// (platform/windows/wide_text.h). A ToolFile is the system's handle.
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "common/tool_system.h"
#include "platform/windows/private_folder.h"
#include "platform/windows/wide_text.h"

namespace {

// 100-nanosecond steps from 1601-01-01 (the system's times) to 1970-01-01.
constexpr int64_t kEpochSteps = 116444736000000000;
constexpr int64_t kStepsPerSecond = 10000000;
// The most one call reads or writes.
constexpr size_t kLargestTransfer = size_t{1} << 30;

HANDLE Handle(ToolFile file) { return reinterpret_cast<HANDLE>(file); }
ToolFile FromHandle(HANDLE handle) { return reinterpret_cast<ToolFile>(handle); }

DWORD Chunk(size_t left) {
  return static_cast<DWORD>(left < kLargestTransfer ? left : kLargestTransfer);
}

ToolError ErrorOfWrite(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ToolError::kDiskFull
                                                                     : ToolError::kOther;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes a file new under a name of its own, the stem or the stem with a number: CREATE_NEW
// never goes through what stands under a name, and a name that is taken is passed over, never
// removed (under wine a removal would reach through a link of the Linux side to its target).
ToolError MakeFresh(const std::string& stem, ToolFile& file, std::string& made) {
  file = kNoToolFile;
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    std::wstring path;
    if (!SystemPath(made, path)) {
      SetLastError(ERROR_INVALID_NAME);
      return ToolError::kOther;
    }
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file = FromHandle(handle);
      return ToolError::kNone;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return ErrorOfWrite(error);
  }
  return ToolError::kOther;
}

// The temporary names of the members being written, by member name.
std::string& TemporaryOf(const std::string& name) {
  static std::map<std::string, std::string> temporaries;
  return temporaries[name];
}

std::string InFolder(const ToolFolder& folder, const std::string& name) {
  std::string path = folder.path;
  if (!path.empty() && !SeparatesFolders(path.back())) path += '\\';
  return path + name;
}

bool IsReservedDeviceName(std::string_view name) {
  // The part before the first dot names the device whatever follows ("NUL.TXT" is NUL).
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& ch : base)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
      base == "CONOUT$")
    return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

}  // namespace

// The C runtime's split of the wide command line (msvcrt.dll's own, documented as such; the
// name is the runtime's).
struct RuntimeStart {
  int newMode;
};
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __wgetmainargs(int* count, wchar_t*** args, wchar_t*** environment, int expand,
                              RuntimeStart* start);

std::string LastFailureText() {
  const DWORD error = GetLastError();
  if (error == ERROR_SUCCESS) return {};
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.'))
    result.pop_back();
  return result.empty() ? "error " + std::to_string(error) : result;
}

void ForgetFailure() { SetLastError(ERROR_SUCCESS); }

bool SeparatesFolders(char ch) { return ch == '/' || ch == '\\'; }

long ToolProcessNumber() { return static_cast<long>(GetCurrentProcessId()); }

bool LocalTimeOf(time_t moment, struct tm& local) { return localtime_s(&local, &moment) == 0; }

// The runtime's own arguments are in the system's code page: its wide arguments, split from
// the same command line by the same rules, are turned to UTF-8 instead. The runtime reads the
// time zone once by itself.
std::vector<std::string> StartTool(int, char**) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  RuntimeStart start{};
  std::vector<std::string> args;
  if (__wgetmainargs(&count, &wide, &environment, 0, &start) < 0 || wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  return args;
}

ToolError OpenPlainFile(const std::string& path, ToolFile& file, PlainFileFacts& facts) {
  file = kNoToolFile;
  std::wstring wide;
  if (!SystemPath(path, wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return ToolError::kCannotOpen;
  }
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // How the system refuses a folder opened as a file.
    return GetLastError() == ERROR_ACCESS_DENIED && IsFolder(wide) ? ToolError::kNotPlainFile
                                                                   : ToolError::kCannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    return ToolError::kNotPlainFile;
  }
  facts.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const int64_t steps =
      static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime);
  facts.modified = static_cast<time_t>((steps - kEpochSteps) / kStepsPerSecond);
  file = FromHandle(handle);
  return ToolError::kNone;
}

ToolError CheckPlainFile(const std::string& path) {
  ToolFile file = kNoToolFile;
  PlainFileFacts facts;
  const ToolError error = OpenPlainFile(path, file, facts);
  if (error == ToolError::kNone) CloseHandle(Handle(file));
  return error;
}

bool ReadSome(ToolFile file, void* data, size_t size, size_t& got) {
  DWORD read = 0;
  got = 0;
  if (!ReadFile(Handle(file), data, Chunk(size), &read, nullptr))
    return GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF;
  got = read;
  return true;
}

bool ReadExactlyAt(ToolFile file, uint64_t offset, void* data, size_t size) {
  auto* out = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const uint64_t at = offset + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    if (!ReadFile(Handle(file), out + done, Chunk(size - done), &read, &place) || read == 0)
      return false;
    done += read;
  }
  return true;
}

ToolError WriteEveryByte(ToolFile file, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    if (!WriteFile(Handle(file), bytes + done, Chunk(size - done), &put, nullptr))
      return ErrorOfWrite(GetLastError());
    if (put == 0) return ToolError::kDiskFull;
    done += put;
  }
  return ToolError::kNone;
}

ToolError WriteEveryByteAt(ToolFile file, uint64_t offset, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const uint64_t at = offset + done;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    if (!WriteFile(Handle(file), bytes + done, Chunk(size - done), &put, &place))
      return ErrorOfWrite(GetLastError());
    if (put == 0) return ToolError::kDiskFull;
    done += put;
  }
  return ToolError::kNone;
}

void SetModified(ToolFile file, time_t moment) {
  const auto steps =
      static_cast<uint64_t>(static_cast<int64_t>(moment) * kStepsPerSecond + kEpochSteps);
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(steps);
  time.dwHighDateTime = static_cast<DWORD>(steps >> 32);
  SetFileTime(Handle(file), nullptr, &time, &time);
}

ToolError CloseToolFile(ToolFile file) {
  return CloseHandle(Handle(file)) ? ToolError::kNone : ErrorOfWrite(GetLastError());
}

ToolError FlushToolFile(ToolFile file) {
  return FlushFileBuffers(Handle(file)) ? ToolError::kNone : ErrorOfWrite(GetLastError());
}

ToolError FlushFolder(const ToolFolder&) { return ToolError::kNone; }

ToolError FlushFolderOf(const std::string&) { return ToolError::kNone; }

// Held open without leave to rename or remove it, so that the members land in the folder that
// was opened.
bool OpenFolder(const std::string& path, ToolFolder& folder) {
  folder.path = path;
  folder.handle = -1;
  std::wstring wide;
  if (!SystemPath(path, wide)) return false;
  const HANDLE handle =
      CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    return false;
  }
  folder.handle = FromHandle(handle);
  return true;
}

bool MakePrivateFolder(const std::string& path) {
  std::wstring wide;
  if (!SystemPath(path, wide)) return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kPrivateFolderSecurity, SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return false;
  SECURITY_ATTRIBUTES security{};
  security.nLength = sizeof security;
  security.lpSecurityDescriptor = descriptor;
  const BOOL made = CreateDirectoryW(wide.c_str(), &security);
  LocalFree(descriptor);
  return made != FALSE;
}

void CloseFolder(ToolFolder& folder) {
  if (folder.handle != -1) CloseHandle(Handle(folder.handle));
  folder.handle = -1;
}

uint64_t FreeSpaceIn(const ToolFolder& folder) {
  std::wstring wide;
  ULARGE_INTEGER free{};
  if (!SystemPath(folder.path, wide) || !GetDiskFreeSpaceExW(wide.c_str(), &free, nullptr, nullptr))
    return UINT64_MAX;
  return free.QuadPart;
}

std::string NameProblemHere(std::string_view name) {
  const bool trailing = !name.empty() && (name.back() == '.' || name.back() == ' ');
  bool refused = trailing || IsReservedDeviceName(name);
  for (const char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    // Beyond ASCII the system folds case by its own tables, so two names could be one file.
    if (byte >= 0x80 || std::strchr("<>:\"|?*", ch) != nullptr) refused = true;
  }
  return refused ? "Is No Windows File Name" : "";
}

// The member is written under a temporary name and renamed over what stands under its own,
// which replaces a file or a link as an entry of the folder.
ToolError MakeInFolder(const ToolFolder& folder, const std::string& name, ToolFile& file) {
  const std::string path = InFolder(folder, name);
  std::wstring wide;
  if (SystemPath(path, wide) && IsFolder(wide)) {
    file = kNoToolFile;
    SetLastError(ERROR_ACCESS_DENIED);
    return ToolError::kOther;
  }
  return MakeFresh(InFolder(folder, "." + name + ".part-" + std::to_string(ToolProcessNumber())),
                   file, TemporaryOf(name));
}

// The rename that puts the member under its name is written through, so its data is flushed
// first, here.
ToolError PlaceInFolder(const ToolFolder& folder, const std::string& name, ToolFile file,
                        PlacedFiles& placed) {
  const std::string temporary = TemporaryOf(name);
  const ToolError flushed = placed.durable ? FlushToolFile(file) : ToolError::kNone;
  if (const ToolError closed = CloseToolFile(file);
      flushed != ToolError::kNone || closed != ToolError::kNone) {
    RemoveFileNamed(temporary);
    return flushed != ToolError::kNone ? flushed : closed;
  }
  if (!ReplaceWith(temporary, InFolder(folder, name))) {
    const DWORD error = GetLastError();
    RemoveFileNamed(temporary);
    SetLastError(error);
    return ErrorOfWrite(error);
  }
  return ToolError::kNone;
}

ToolError FlushPlaced(PlacedFiles&) { return ToolError::kNone; }

void DropInFolder(const ToolFolder&, const std::string& name, ToolFile file) {
  CloseHandle(Handle(file));
  RemoveFileNamed(TemporaryOf(name));
}

ToolError MakeBeside(const std::string& path, const std::string& tag, ToolFile& file,
                     std::string& made) {
  size_t base = path.size();
  while (base > 0 && !SeparatesFolders(path[base - 1])) --base;
  return MakeFresh(path.substr(0, base) + "." + path.substr(base) + "." + tag + "-" +
                       std::to_string(ToolProcessNumber()),
                   file, made);
}

bool ReplaceWith(const std::string& from, const std::string& to) {
  std::wstring fromPath;
  std::wstring toPath;
  return SystemPath(from, fromPath) && SystemPath(to, toPath) &&
         MoveFileExW(fromPath.c_str(), toPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void RemoveFileNamed(const std::string& path) {
  std::wstring wide;
  if (SystemPath(path, wide)) DeleteFileW(wide.c_str());
}
