// Starts a program on its own console and, once the file SIGNAL exists, sends every process
// of that console a Ctrl-Break event, as the player's Ctrl-Break key does, or where the system
// cannot send one (wine 8 sends only Ctrl-C events) a Ctrl-C event, as another program's stop
// does; says on its error output which it sent ("console_event: sent Ctrl-Break" or "sent
// Ctrl-C") and ends with the program's exit status.
// Usage: console_event SIGNAL PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The probe itself outlives the event: only the program winds down.
BOOL WINAPI IgnoreControlEvent(DWORD /*event*/) { return TRUE; }

std::wstring Quoted(const wchar_t* argument) {
  std::wstring quoted = L"\"";
  for (const wchar_t* c = argument; *c != L'\0'; ++c) {
    if (*c == L'"') quoted += L'\\';
    quoted += *c;
  }
  return quoted + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: console_event SIGNAL PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  SetConsoleCtrlHandler(IgnoreControlEvent, TRUE);
  std::wstring line;
  for (int i = 2; i < argc; ++i) line += (i > 2 ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &program)) {
    std::fprintf(stderr, "console_event: the program did not start (error %lu)\n", GetLastError());
    return 2;
  }
  while (GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
    if (WaitForSingleObject(program.hProcess, 100) == WAIT_OBJECT_0) break;
  }
  if (WaitForSingleObject(program.hProcess, 0) != WAIT_OBJECT_0) {
    if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) {
      std::fprintf(stderr, "console_event: sent Ctrl-Break\n");
    } else if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      std::fprintf(stderr, "console_event: sent Ctrl-C\n");
    } else {
      std::fprintf(stderr, "console_event: no event could be sent (error %lu)\n", GetLastError());
    }
  }
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(program.hProcess, &status);
  return static_cast<int>(status);
}
