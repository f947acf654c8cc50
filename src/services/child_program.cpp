#include "services/child_program.h"

#include "platform/pty_runner.h"
#include "services/screen.h"

namespace {

constexpr size_t kKeptLineBytes = 200;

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

// The child's output goes through the console, so that an active console window confines it,
// and is shown as it arrives.
void ShowChildOutput(std::string_view bytes) {
  ConsoleWrite(bytes);
  PresentScreen();
  KeepLines(bytes);
}

}  // namespace

int RunChildProgram(const ChildCommand& command, std::string* lastLine) {
  keptLines = KeptLines{};
  // The program's name, as a command interpreter would give it, is the path it was run by.
  std::vector<std::string> arguments{command.program};
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  const int status = RunChildProcess(command.program, arguments, ShowChildOutput);
  if (lastLine != nullptr)
    *lastLine = keptLines.current.empty() ? keptLines.last : keptLines.current;
  keptLines = KeptLines{};
  return status;
}
