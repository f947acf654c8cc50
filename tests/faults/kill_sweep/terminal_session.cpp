/*
 * Runs a program on a pseudo-terminal and keeps a small model of its screen. Bytes from the master
 * side go through Feed, which splits them into glyphs for Put and sequences for Control; both
 * change the cells and cursor that Rows reads out. Nothing reads in the background: the screen
 * moves on only inside the waits, or in Send when the terminal is full. After Start, each Send
 * should follow a successful WaitForKeyWait, because Send notes the read count that the next wait
 * must see exceeded.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/cursor_motion.h"

namespace {

// The header sizes cells as 25 * 80 in plain numbers: change both together, or CellIndex leaves
// the string.
constexpr int kRows = 25;
constexpr int kCols = 80;

using Clock = std::chrono::steady_clock;

size_t CellIndex(int row, int col) {
  return static_cast<size_t>(row) * kCols + static_cast<size_t>(col);
}

// Empty when the file cannot be opened, as for a process that is gone; the callers then report -1
// or "not waiting".
std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void AppendUtf8(std::string& out, char32_t glyph) {
  if (glyph < 0x80) {
    out.push_back(static_cast<char>(glyph));
  } else if (glyph < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (glyph >> 6)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (glyph >> 12)));
    out.push_back(static_cast<char>(0x80 | ((glyph >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (glyph & 0x3F)));
  }
}

bool slowLooks = false;
unsigned looks = 0;

}  // namespace

void LookSlowly() { slowLooks = true; }

TerminalSession::~TerminalSession() {
  // Without the test of pid, a session that never started would call kill(-1), which signals every
  // process the user may signal.
  if (pid > 0 && !ended) Kill();
  if (master >= 0) close(master);
}

bool TerminalSession::Start(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            const std::string& errorLog) {
  // Everything the child needs is made before the fork: after it, only exec-safe calls.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  env.reserve(environment.size() + 1);
  for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  const int errorFd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (errorFd < 0) return false;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kCols;
  // The size is set at the fork, so the program finds 25 x 80 at its first look.
  pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    close(errorFd);
    return false;
  }
  if (pid == 0) {
    // After forkpty standard error is the terminal too; the log takes its place, so that messages
    // do not disturb the screen. The copy stays open across the exec, errorFd itself does not.
    dup2(errorFd, STDERR_FILENO);
    execve(args[0], args.data(), env.data());
    // A failed exec shows only here: Start has returned true, and ExitCode later gives 127.
    _exit(127);
  }
  close(errorFd);
  // ReadOutput reads until nothing is left; on a blocking descriptor its last read would hang.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool TerminalSession::ReadOutput(int waitMs) {
  pollfd fd{master, POLLIN, 0};
  if (poll(&fd, 1, waitMs) <= 0) return false;
  bool any = false;
  char bytes[8192];
  for (;;) {
    const ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) return any;
    Feed(std::string_view(bytes, static_cast<size_t>(count)));
    any = true;
  }
}

bool TerminalSession::ReapIfEnded() {
  if (ended) return true;
  if (waitpid(pid, &status, WNOHANG) != pid) return false;
  ended = true;
  // What the program wrote just before its end still lies in the terminal and belongs to the final
  // screen.
  while (ReadOutput(0)) {
  }
  return true;
}

long TerminalSession::ReadCalls() const {
  const std::string io = ProcFile(pid, "io");
  const size_t at = io.find("syscr:");
  return at == std::string::npos ? -1 : std::atol(io.c_str() + at + 6);
}

// Asleep in the key wait: poll on the keyboard and the wake pipe without a time limit, after
// the keys sent last were read. The process files are read one after the other, and the program
// may wake up between them: asleep in the wait it was still in when the keys were sent, then
// reading them before their count is read, it would look as if it waited at the next question,
// while the screen still shows the last one (its answer typed again would go to the next
// question). So the count of reads is taken before and after, and must not have moved.
bool TerminalSession::WaitsForKey() const {
  const long readsBefore = ReadCalls();
  // Before the first Send the mark is -1, so any count that could be read passes; an unreadable
  // count (-1) never does.
  if (readsBefore <= readsAtLastKeys) return false;
  const std::string stat = ProcFile(pid, "stat");
  // The program's name stands in parentheses and may hold blanks or a ')' itself, so the state is
  // looked for after the last one.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S') {
    return false;
  }
  unsigned long number = 0;
  unsigned long fds = 0;
  unsigned long count = 0;
  unsigned long limit = 0;
  const std::string call = ProcFile(pid, "syscall");
  // A process that is running has no call number here; the scan then finds fewer than four values,
  // and it does not count as waiting.
  if (std::sscanf(call.c_str(), "%lu %lx %lx %lx", &number, &fds, &count, &limit) != 4) {
    return false;
  }
  bool keyWait = false;
#ifdef SYS_poll
  // poll's limit is an int in a wider register: the cast keeps the low 32 bits, so 0xffffffff
  // counts as -1 too. ppoll takes a pointer instead, and null means no limit.
  keyWait = keyWait || (number == SYS_poll && count == 2 && static_cast<int>(limit) == -1);
#endif
  keyWait = keyWait || (number == SYS_ppoll && count == 2 && limit == 0);
  // The pause changes from look to look: 1919, 838, then 2757 microseconds. It widens the gap
  // before the second count, in which the program may wake up.
  if (keyWait && slowLooks) usleep(++looks * 7919 % 3000);
  return keyWait && ReadCalls() == readsBefore;
}

bool TerminalSession::WaitForKeyWait(int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (ReadOutput(1)) continue;
    if (ReapIfEnded()) return false;
    if (WaitsForKey()) {
      // The question may have been written between the last read and the look at /proc; the screen
      // must hold it before the caller reads it.
      while (ReadOutput(0)) {
      }
      return true;
    }
    if (Clock::now() > deadline) {
      timedOut = true;
      return false;
    }
  }
}

void TerminalSession::Send(std::string_view keys) {
  // Taken before the write: the program may read the keys at once, and a later count would include
  // that read, so the next wait would see no progress and run out of time.
  readsAtLastKeys = ReadCalls();
  while (!keys.empty()) {
    const ssize_t count = write(master, keys.data(), keys.size());
    if (count <= 0) {
      if (count < 0 && errno == EAGAIN) {
        // The terminal takes no more input for now. Reading its output lets a program that is
        // stuck writing go on and fetch its keys.
        ReadOutput(1);
        continue;
      }
      return;
    }
    keys.remove_prefix(static_cast<size_t>(count));
  }
}

void TerminalSession::Kill() {
  if (ended) return;
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ended = true;
}

bool TerminalSession::WaitForEnd(int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!ReapIfEnded()) {
    // Reading goes on during the wait, since a program blocked on a full terminal would never end.
    // When time runs out it is left running, for Kill or the destructor.
    ReadOutput(1);
    if (Clock::now() > deadline) {
      timedOut = true;
      return false;
    }
  }
  return true;
}

bool TerminalSession::KilledBySignal(int signal) const {
  return ended && WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

int TerminalSession::ExitCode() const {
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> TerminalSession::Rows() const {
  std::vector<std::string> rows;
  for (int r = 0; r < kRows; ++r) {
    std::string text;
    for (int c = 0; c < kCols; ++c) AppendUtf8(text, cells[CellIndex(r, c)]);
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole row goes.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

std::string TerminalSession::CursorRow() const { return Rows()[static_cast<size_t>(row)]; }

std::string TerminalSession::ScreenText() const {
  std::string text;
  for (const std::string& line : Rows()) text += line + "\n";
  return text;
}

// What the program sends for TERM=xterm-256color: cursor motions, erasing (ed, el, ech),
// repeating (rep) and UTF-8 text; colours and modes change nothing in the text.
void TerminalSession::Control(char final, const std::vector<int>& params) {
  const int count = std::max(params.empty() ? 1 : params[0], 1);
  if (final == 'b') {
    // After "A", a repeat of 3 puts three more, four in all. Put sets lastGlyph again, so a second
    // repeat works as well.
    for (int i = 0; i < count && lastGlyph != 0; ++i) Put(lastGlyph);
    return;
  }
  if (final == 'm') return;  // colours: the glyph to repeat stays
  lastGlyph = 0;
  wrapPending = false;
  if (MoveCursor(final, params, kRows, kCols, row, col)) return;
  switch (final) {
    case 'X':
      // Clipped at the row's end: a count of 5 at column 78 clears columns 78 and 79 only.
      std::fill(cells.begin() + static_cast<long>(CellIndex(row, col)),
                cells.begin() + static_cast<long>(CellIndex(row, std::min(col + count, kCols))),
                U' ');
      break;
    case 'J': {
      const bool fromCursor = params.empty() || params[0] == 0;
      const size_t from = fromCursor ? CellIndex(row, col) : 0;
      std::fill(cells.begin() + static_cast<long>(from), cells.end(), U' ');
      break;
    }
    case 'K':
      // For the last row the end is CellIndex(25, 0) = 2000, exactly the end of cells.
      std::fill(cells.begin() + static_cast<long>(CellIndex(row, col)),
                cells.begin() + static_cast<long>(CellIndex(row + 1, 0)), U' ');
      break;
    default: break;
  }
}

void TerminalSession::Put(char32_t glyph) {
  // A glyph in column 79 leaves the cursor there, and only the next glyph moves to the row below;
  // a return or cursor motion in between cancels the wrap. Nothing scrolls: on the last row
  // writing starts again at its column 0.
  if (wrapPending) {
    wrapPending = false;
    col = 0;
    if (row < kRows - 1) ++row;
  }
  cells[CellIndex(row, col)] = glyph;
  lastGlyph = glyph;
  if (col == kCols - 1) {
    wrapPending = true;
  } else {
    ++col;
  }
}

void TerminalSession::Feed(std::string_view bytes) {
  pending.append(bytes);
  size_t i = 0;
  const size_t size = pending.size();
  while (i < size) {
    const auto ch = static_cast<unsigned char>(pending[i]);
    size_t end = i + 1;
    if (ch == 0x1b) {
      if (i + 1 >= size) break;
      if (pending[i + 1] == '[') {
        bool privateMode = false;
        std::vector<int> params;
        // -1 means no digit yet, which tells an empty parameter from a 0: "5;10" gives {5, 10},
        // ";5" gives {0, 5}, and no parameters at all give an empty list.
        int value = -1;
        size_t k = i + 2;
        for (; k < size; ++k) {
          const char c = pending[k];
          if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
          } else if (c == ';') {
            params.push_back(std::max(value, 0));
            value = -1;
          } else if (c < 0x40) {
            privateMode = true;  // "?", ">", intermediates: modes, not the text
          } else {
            break;
          }
        }
        if (k >= size) break;  // the rest comes with the next read
        if (value >= 0) params.push_back(value);
        if (!privateMode) Control(pending[k], params);
        end = k + 1;
      } else {
        // ESC and one character; a character set choice has one more.
        end = i + 2;
        if (pending[i + 1] == '(' || pending[i + 1] == ')') ++end;
        if (end > size) break;
      }
    } else if (ch == '\r') {
      lastGlyph = 0;
      col = 0;
      wrapPending = false;
    } else if (ch == '\n') {
      lastGlyph = 0;
      if (row < kRows - 1) ++row;
      wrapPending = false;
    } else if (ch == '\b') {
      lastGlyph = 0;
      if (col > 0) --col;
      wrapPending = false;
    } else if (ch >= 0x20 && ch < 0x80) {
      Put(ch);
    } else if (ch >= 0xC0) {
      const size_t extra = ch >= 0xF0 ? 3 : ch >= 0xE0 ? 2 : 1;
      if (i + extra >= size) break;
      // The mask keeps the lead byte's own bits. E2 94 80 has two more bytes: 0x2, then 0x14 and
      // 0x00 shifted in six bits at a time, give 0x2500.
      char32_t glyph = ch & (0x3F >> extra);
      for (size_t k = 1; k <= extra; ++k) {
        glyph = (glyph << 6) | (static_cast<unsigned char>(pending[i + k]) & 0x3F);
      }
      Put(glyph);
      end = i + extra + 1;
    }
    i = end;
  }
  // A break above leaves i at the start of the unfinished sequence, so the next call parses it
  // again from its first byte.
  pending.erase(0, i);
}
