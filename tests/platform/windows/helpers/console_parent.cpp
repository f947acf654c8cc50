// Starts a program on its own console, as a command prompt does (the console then has two
// processes, so the program's window is not its own), and ends with the program's exit status.
// With --event-when SIGNAL it sends every process of that console a console event once the file
// SIGNAL exists: Ctrl-Break, as the player's Ctrl-Break key does, or where the system cannot
// send one (wine 8 sends only Ctrl-C events) Ctrl-C, as another program's stop does. It says on
// its error output which it sent ("console_parent: sent Ctrl-Break" or "sent Ctrl-C").
// Usage: console_parent [--event-when SIGNAL] PROGRAM [ARGUMENT...]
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

// A program path beyond the old path limit is started by its short form, as tallyroom starts
// its helpers.
std::wstring Startable(const wchar_t* program) {
  std::wstring path = program;
  if (path.size() < MAX_PATH) return path;
  path = L"\\\\?\\" + path;
  std::wstring shortPath(path.size() + 1, L'\0');
  const DWORD length =
      GetShortPathNameW(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (length == 0 || length >= shortPath.size()) return path;
  shortPath.resize(length);
  return shortPath;
}

void SendEvent() {
  if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) {
    std::fprintf(stderr, "console_parent: sent Ctrl-Break\n");
  } else if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    std::fprintf(stderr, "console_parent: sent Ctrl-C\n");
  } else {
    std::fprintf(stderr, "console_parent: no event could be sent (error %lu)\n", GetLastError());
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  const wchar_t* signal = nullptr;
  if (argc > 2 && std::wstring(argv[1]) == L"--event-when") {
    signal = argv[2];
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: console_parent [--event-when SIGNAL] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  SetConsoleCtrlHandler(IgnoreControlEvent, TRUE);
  std::wstring line;
  for (int i = first; i < argc; ++i) line += (i > first ? L" " : L"") + Quoted(argv[i]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program{};
  const std::wstring application = Startable(argv[first]);
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &program)) {
    std::fprintf(stderr, "console_parent: the program did not start (error %lu)\n", GetLastError());
    return 2;
  }
  if (signal != nullptr) {
    while (GetFileAttributesW(signal) == INVALID_FILE_ATTRIBUTES) {
      if (WaitForSingleObject(program.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    if (WaitForSingleObject(program.hProcess, 0) != WAIT_OBJECT_0) SendEvent();
  }
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(program.hProcess, &status);
  return static_cast<int>(status);
}
