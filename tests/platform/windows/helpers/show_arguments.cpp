// The child program of the runner's tests. "args A B ..." writes each argument back in
// brackets, one a line, in UTF-8; "exit N" ends with N; "input" says how many bytes its input
// held; "both" writes to its output and its error in turn; "folder" writes the folder it was
// started in.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/file_system.h"

namespace {

void Write(FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string Utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.resize(bytes.size() - 1);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"args") {
    for (int i = 2; i < argc; ++i) Write(stdout, "[" + Utf8(argv[i]) + "]\n");
  } else if (mode == L"exit" && argc > 2) {
    return static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  } else if (mode == L"input") {
    size_t count = 0;
    while (std::fgetc(stdin) != EOF) ++count;
    Write(stdout, "input " + std::to_string(count) + "\n");
  } else if (mode == L"lock" && argc > 2) {
    const FileError lock = HoldExclusiveLock(Utf8(argv[2]));
    Write(stdout, lock == FileError::kNone   ? "locked\n"
                  : lock == FileError::kBusy ? "held elsewhere\n"
                                             : "not locked\n");
  } else if (mode == L"folder") {
    Write(stdout, CurrentDirectory() + "\n");
  } else if (mode == L"both") {
    Write(stdout, "one ");
    Write(stderr, "two ");
    Write(stdout, "three\n");
  }
  return 0;
}
