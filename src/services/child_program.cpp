#include "services/child_program.h"

#include <chrono>

#include "platform/child_process.h"
#include "services/screen.h"

namespace {

constexpr size_t kKeptLineBytes = 200;
// Output that comes faster than this is shown in one go: an archiver writes a line per member,
// and showing each line alone would send the terminal a screen update for every one of them.
constexpr auto kShowEvery = std::chrono::milliseconds(15);

// The lines of the running child's output: the one being written and the last one ended.
struct KeptLines {
  std::string current;
  std::string last;
};
KeptLines keptLines;

void KeepLines(std::string_view bytes) {
  for (const char ch : bytes) {
    if (ch == '\n' || ch == '\r') {
      if (!keptLines.current.empty()) keptLines.last = std::move(keptLines.current);
      keptLines.current.clear();
    } else if (keptLines.current.size() < kKeptLineBytes) {
      keptLines.current += ch;
    }
  }
}

// What of the child's output the terminal has not been shown yet, and when it last was.
struct Showing {
  bool pending = false;
  std::chrono::steady_clock::time_point shownAt;
};
Showing showing;

// The child's output goes through the console, so that an active console window confines it,
// and is shown as it arrives, at most once in each short while; the runner's call without
// bytes, when the child has been quiet, shows what is left.
void ShowChildOutput(std::string_view bytes) {
  if (!bytes.empty()) {
    ConsoleWrite(bytes);
    KeepLines(bytes);
    showing.pending = true;
  }
  // A quiet child does not hold up a resize of the window.
  if (bytes.empty()) AnswerConsoleEvents();
  const auto now = std::chrono::steady_clock::now();
  if (showing.pending && (bytes.empty() || now - showing.shownAt >= kShowEvery)) {
    PresentScreen();
    showing.pending = false;
    showing.shownAt = now;
  }
}

}  // namespace

bool StartChildProgram(const ChildCommand& command, StartedChild& started) {
  // The program's name, as a command interpreter would give it, is the path it was run by.
  std::vector<std::string> arguments{command.program};
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  return StartChildProcess(command.program, arguments, started);
}

int FinishChildProgram(StartedChild& started, std::string* lastLine) {
  keptLines = KeptLines{};
  // What the screen holds before the output (a window for it) waits for the output's first
  // showing, or for the child's first quiet moment.
  showing = Showing{true, std::chrono::steady_clock::now()};
  const int status = FinishChildProcess(started, ShowChildOutput);
  ShowChildOutput({});  // the end of the output, as the child left it
  if (lastLine != nullptr)
    *lastLine = keptLines.current.empty() ? keptLines.last : keptLines.current;
  keptLines = KeptLines{};
  return status;
}

int RunChildProgram(const ChildCommand& command, std::string* lastLine) {
  StartedChild started;
  StartChildProgram(command, started);
  return FinishChildProgram(started, lastLine);
}
