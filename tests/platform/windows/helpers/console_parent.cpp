// Starts a program on its own console, as a command prompt does (the console then has two
// processes, so the program's window is not its own), and ends with the program's exit status.
// With --event-when SIGNAL it sends every process of that console a console event once the file
// SIGNAL exists: Ctrl-Break, as the player's Ctrl-Break key does, or where the system cannot
// send one (wine 8 sends only Ctrl-C events) Ctrl-C, as another program's stop does. It says on
// its error output which it sent ("console_parent: sent Ctrl-Break" or "sent Ctrl-C").
// With --input-from FILE it writes into the console's input, each time FILE appears, the
// records its lines name, then removes it: "click ROW COL" (the first button pressed and let
// go), "wheel up|down ROW COL" (ROW and COL 1-based cells of the window) and "key F1".
// Usage: console_parent [--event-when SIGNAL | --input-from FILE] PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

INPUT_RECORD MouseRecord(int row, int col, DWORD buttons, DWORD flags) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition =
      COORD{static_cast<SHORT>(col - 1), static_cast<SHORT>(row - 1)};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  return record;
}

INPUT_RECORD KeyRecord(WORD virtualKey, BOOL down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(virtualKey, 0));
  return record;
}

// The records of the file's lines; a line it does not know is said and skipped.
std::vector<INPUT_RECORD> InputRecords(const wchar_t* file) {
  std::vector<INPUT_RECORD> records;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what, direction;
    int row = 0, col = 0;
    words >> what;
    if (what == "click" && words >> row >> col) {
      records.push_back(MouseRecord(row, col, FROM_LEFT_1ST_BUTTON_PRESSED, 0));
      records.push_back(MouseRecord(row, col, 0, 0));
    } else if (what == "wheel" && words >> direction >> row >> col) {
      const auto turn = static_cast<WORD>(direction == "up" ? 120 : -120);
      records.push_back(MouseRecord(row, col, static_cast<DWORD>(turn) << 16, MOUSE_WHEELED));
    } else if (line == "key F1") {
      records.push_back(KeyRecord(VK_F1, TRUE));
      records.push_back(KeyRecord(VK_F1, FALSE));
    } else {
      std::fprintf(stderr, "console_parent: no input record for \"%s\"\n", line.c_str());
    }
  }
  return records;
}

void FeedInputUntilEnd(HANDLE program, const wchar_t* file) {
  const HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  while (WaitForSingleObject(program, 50) != WAIT_OBJECT_0) {
    if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) continue;
    const std::vector<INPUT_RECORD> records = InputRecords(file);
    DWORD written = 0;
    if (!records.empty())
      WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written);
    DeleteFileW(file);
  }
  CloseHandle(input);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  const wchar_t* signal = nullptr;
  const wchar_t* inputFile = nullptr;
  if (argc > 2 && std::wstring(argv[1]) == L"--event-when") {
    signal = argv[2];
    first = 3;
  } else if (argc > 2 && std::wstring(argv[1]) == L"--input-from") {
    inputFile = argv[2];
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr,
                 "usage: console_parent [--event-when SIGNAL | --input-from FILE] PROGRAM "
                 "[ARGUMENT...]\n");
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
  if (inputFile != nullptr) FeedInputUntilEnd(program.hProcess, inputFile);
  WaitForSingleObject(program.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(program.hProcess, &status);
  return static_cast<int>(status);
}
