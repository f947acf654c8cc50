// Bytes the terminal backend sends for each kind of screen update, against the fewest bytes
// that update needs, for TERM=xterm-256color, tmux-256color, screen and linux. The whole program
// runs on the terminal backend in a child on an 80 x 25 pseudo-terminal: the real start-up with
// its four command windows (kvunzip), then the menu, the bet question with one keystroke in its
// field, the schedule and a repaint with Ctrl-L. This process types the keys and counts what
// comes back.
//
// After every update the child computes the minimum for it (below) and reports it through a
// pipe, then waits for an answer; this process first takes every byte the update sent from the
// terminal, so that each update's bytes and minimum belong together. Those waits join more of
// the archivers' output into each update; one more run per terminal waits for nothing and gives
// the start's bytes as the program sends them.
//
// The minimum of an update is the length of a hand-built stream that, from what the terminal
// shows, writes only the cells that look different (a blank shows only its background, so a
// blank whose foreground alone changes does not count), in reading order; reaches each one by
// the shortest cursor motion of the terminal's terminfo entry (cup, hpa, vpa, cuf, cub, cuu,
// cud, cr, home and their combinations) or by writing the cells in between again when that is
// shorter and the colours set show them; sets the colours only when the cell needs others, as
// one SGR holding just the parts that change, sgr0's reset among them as 0 (the rest of sgr0,
// a character set's choice, only where the attributes are unknown); where the entry has bce,
// erases a run of blanks in the colour set with el or ech when that is shorter, and clears a
// whole screen in the background of its most common blank (set alone); repeats a run of one
// one-byte glyph with rep when that is shorter; writes the glyph in UTF-8; and ends with the
// cursor's move and a change of its visibility. A whole screen costs one clear, which leaves
// the cursor at the top left. Every length comes from the terminal's own strings, so the
// figure follows TERM.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/offline_data.h"
#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "sample_season.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell/start_up.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCells = kScreenRows * kScreenCols;
// The command window: rows 7 to 15, from column 6 to 74, the cursor starting in its top row.
constexpr int kWindowRows = 9;
constexpr int kWindowCols = 69;

struct Step {
  const char* what;
  const char* bytes;  // as the terminal sends the key
  bool wholeScreen = false;
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"menu marker move (Down)", "\x1bOB"},
      {"menu marker move (Down)", "\x1bOB"},
      {"menu marker move (Down)", "\x1bOB"},
      {"bet question below the menu (Enter)", "\r"},
      {"one keystroke in a text field (S)", "S"},
      {"game question (Escape)", "\x1b"},
      {"menu again (Escape)", "\x1b"},
      {"menu marker move (Down)", "\x1bOB"},
      {"schedule page 1 over the menu (Enter)", "\r"},
      {"schedule page 2 over page 1 (Enter)", "\r"},
      {"schedule end prompt (Enter)", "\r"},
      {"full menu draw over the schedule (any key)", "\r"},
      {"menu marker move (Up)", "\x1bOA"},
      {"full repaint of the menu (Ctrl-L)", "\x0c", true},
  };
  return steps;
}

// ---- the minimum, computed in the child from the terminal's terminfo entry ----

struct Pen {
  int fg = -2;
  int bg = -2;
  bool bold = false;  // the bright foreground of a terminal of 8 colours
  bool blink = false;
  bool known = false;
};

struct Minimum {
  bool screenKnown = false;
  Cell shown[kCells];
  bool cursorKnown = false;
  int row = 0;
  int col = 0;
  int visibility = -1;
  Pen pen;
};

Minimum minimum;

const char* Cap(const char* name) {
  const char* cap = tigetstr(name);
  return cap == nullptr || cap == reinterpret_cast<const char*>(-1) || *cap == '\0' ? nullptr : cap;
}

size_t Length(const char* name, int p1 = 0, int p2 = 0) {
  const char* cap = Cap(name);
  if (cap == nullptr) return 1000;
  const char* text = tiparm(cap, p1, p2);
  return text == nullptr ? 1000 : std::strlen(text);
}

// The parameters of an SGR string (ESC [ params m), as they go into a joined one.
std::string SgrParams(const char* name, int colour = 0) {
  const char* cap = Cap(name);
  if (cap == nullptr) return "";
  std::string text = tiparm(cap, colour);
  if (text.size() < 3) return text;
  return text.substr(2, text.size() - 3);
}

// sgr0's plain SGR and the length of what else it holds (the character set's choice, needed
// only where the attributes are unknown).
struct Reset {
  size_t sgrLength = 0;
  size_t restLength = 0;
};

Reset ResetParts() {
  Reset reset;
  const char* cap = Cap("sgr0");
  if (cap == nullptr) return reset;
  const std::string text = cap;
  const size_t at = text.find("\x1b[");
  const size_t end = at == std::string::npos ? at : text.find('m', at);
  reset.sgrLength = end == std::string::npos ? 0 : end + 1 - at;
  reset.restLength = text.size() - reset.sgrLength;
  return reset;
}

bool ManyColours() { return tigetnum("colors") >= 16; }
bool ErasesInColour() { return tigetflag("bce") > 0; }

bool Blank(uint8_t ch) {
  const char32_t glyph = Cp437ToUnicode(ch);
  return glyph == U' ' || glyph == 0xA0;
}

size_t GlyphLength(uint8_t ch) {
  const char32_t glyph = Cp437ToUnicode(ch);
  if (Blank(ch) || glyph < 0x80) return 1;
  return glyph < 0x800 ? 2 : 3;
}

bool OneByteGlyph(uint8_t ch) {
  const char32_t glyph = Cp437ToUnicode(ch);
  return Blank(ch) || (glyph >= 0x20 && glyph < 0x7F);
}

char GlyphByte(uint8_t ch) { return Blank(ch) ? ' ' : static_cast<char>(Cp437ToUnicode(ch)); }

Pen PenOf(uint8_t attr) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Pen pen;
  pen.known = true;
  pen.fg = kOrder[attr & 7];
  if (ManyColours()) {
    pen.fg += attr & 8;
  } else {
    pen.bold = (attr & 8) != 0;
  }
  pen.bg = kOrder[(attr >> 4) & 7];
  pen.blink = (attr & 128) != 0;
  return pen;
}

bool Shows(const Pen& pen, Cell cell) {
  const Pen wanted = PenOf(cell.attr);
  if (!pen.known) return false;
  if (Blank(cell.ch)) return pen.bg == wanted.bg;
  return pen.fg == wanted.fg && pen.bg == wanted.bg && pen.bold == wanted.bold &&
         pen.blink == wanted.blink;
}

bool LookAlike(Cell a, Cell b) {
  if (Blank(a.ch) && Blank(b.ch)) return PenOf(a.attr).bg == PenOf(b.attr).bg;
  return a.ch == b.ch && a.attr == b.attr;
}

size_t SgrLength(const Pen& from, const Pen& to) {
  std::vector<std::string> params;
  size_t rest = 0;
  Pen pen = from;
  const bool reset = !pen.known || (pen.blink && !to.blink) || (pen.bold && !to.bold);
  if (reset) {
    const Reset parts = ResetParts();
    if (!pen.known) rest = parts.restLength;
    pen = Pen{};
    params.push_back("0");
  }
  if (to.bold && !pen.bold) params.push_back(SgrParams("bold"));
  if (to.blink && !pen.blink) params.push_back(SgrParams("blink"));
  if (to.fg >= 0 && to.fg != pen.fg) params.push_back(SgrParams("setaf", to.fg));
  if (to.bg != pen.bg) params.push_back(SgrParams("setab", to.bg));
  if (params.size() == 1 && reset) return rest + ResetParts().sgrLength;
  size_t length = rest + 3 + params.size() - 1;
  for (const std::string& param : params) length += param.size();
  return length;
}

size_t MoveLength(int row, int col) {
  size_t best = Length("cup", row, col);
  if (row == 0 && col == 0) best = std::min(best, Length("home"));
  if (!minimum.cursorKnown) return best;
  const int fromRow = minimum.row;
  const int fromCol = minimum.col;
  size_t vertical = 0;
  if (row != fromRow) {
    vertical = Length("vpa", row);
    if (row < fromRow) {
      vertical = std::min({vertical, Length("cuu", fromRow - row),
                           fromRow - row <= 2 ? (fromRow - row) * Length("cuu1") : 1000});
    } else {
      vertical = std::min(vertical, Length("cud", row - fromRow));
    }
  }
  size_t horizontal = 0;
  if (col != fromCol) {
    horizontal =
        std::min(Length("hpa", col), col == 0 ? Length("cr") : Length("cr") + Length("cuf", col));
    if (col > fromCol) {
      horizontal = std::min({horizontal, Length("cuf", col - fromCol),
                             col - fromCol <= 4 ? (col - fromCol) * Length("cuf1") : 1000});
    } else {
      horizontal = std::min({horizontal, Length("cub", fromCol - col),
                             fromCol - col <= 4 ? (fromCol - col) * Length("cub1") : 1000});
    }
  }
  return std::min(best, vertical + horizontal);
}

struct UpdateFigures {
  size_t minimumBytes = 0;
  int changedCells = 0;
};

// The cheaper of writing the run's cells and erasing them (to the end of the row with el, or
// n cells with ech and a move past them), from the cursor at (row, col) with the pen showing
// the first; the columns done by erasing, 0 when writing is cheaper.
int ErasedColumns(const Cell* cells, const bool* changed, int row, int col, size_t& bytes) {
  int end = col;
  int lastChanged = col;
  while (end < kScreenCols && Blank(cells[row * kScreenCols + end].ch) &&
         Shows(minimum.pen, cells[row * kScreenCols + end])) {
    if (changed[row * kScreenCols + end]) lastChanged = end;
    ++end;
  }
  const auto blanks = static_cast<size_t>(lastChanged - col + 1);
  if (end == kScreenCols && Length("el") < blanks) {
    bytes = Length("el");
    return end - col;
  }
  if (Cap("ech") == nullptr || blanks < 2) return 0;
  const int next = col + static_cast<int>(blanks);
  bytes = Length("ech", static_cast<int>(blanks));
  const size_t move = next < kScreenCols ? MoveLength(row, next) : 0;
  return bytes + move < blanks ? static_cast<int>(blanks) : 0;
}

// A run of the same one-byte glyph that the pen shows, up to its last changed cell, written
// once and repeated with rep when that is shorter; the columns, 0 when not.
int RepeatedColumns(const Cell* cells, const bool* changed, int row, int col, int limit,
                    size_t& bytes) {
  const uint8_t ch = cells[row * kScreenCols + col].ch;
  if (Cap("rep") == nullptr || !OneByteGlyph(ch)) return 0;
  int end = col + 1;
  int lastChanged = col;
  while (end < limit) {
    const Cell cell = cells[row * kScreenCols + end];
    if (!OneByteGlyph(cell.ch) || GlyphByte(cell.ch) != GlyphByte(ch) || !Shows(minimum.pen, cell))
      break;
    if (changed[row * kScreenCols + end]) lastChanged = end;
    ++end;
  }
  const int run = lastChanged - col + 1;
  if (run < 2) return 0;
  bytes = Length("rep", GlyphByte(ch), run);
  return bytes < static_cast<size_t>(run) ? run : 0;
}

UpdateFigures MinimumOfUpdate(const Cell* cells) {
  UpdateFigures figures;
  const bool whole = !minimum.screenKnown;
  bool writeAll = false;
  if (whole) {
    // The clear, in the most common blank's background alone where it erases in colour.
    int count[8] = {};
    int firstAt[8] = {};
    for (int i = 0; i < kCells; ++i) {
      if (!Blank(cells[i].ch)) continue;
      const int background = (cells[i].attr >> 4) & 7;
      if (count[background]++ == 0) firstAt[background] = i;
    }
    const int best = static_cast<int>(std::max_element(count, count + 8) - count);
    const bool colourClear = ErasesInColour() && count[best] > 0;
    const Cell first = colourClear ? cells[firstAt[best]] : cells[0];
    Pen clearing = PenOf(first.attr);
    if (colourClear) {
      clearing.fg = -1;  // the terminal's own: a blank shows only its background
      clearing.bold = clearing.blink = false;
    }
    figures.minimumBytes += SgrLength(Pen{}, clearing) + Length("clear");
    minimum.pen = clearing;
    minimum.cursorKnown = true;
    minimum.row = minimum.col = 0;
    if (colourClear) {
      std::fill(minimum.shown, minimum.shown + kCells, first);
    } else {
      writeAll = true;
    }
  }
  bool changed[kCells];
  for (int i = 0; i < kCells; ++i) changed[i] = writeAll || !LookAlike(minimum.shown[i], cells[i]);
  for (const bool change : changed) figures.changedCells += change ? 1 : 0;
  const bool lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  for (int row = 0; row < kScreenRows; ++row) {
    const int limit = row == kScreenRows - 1 && lastCellScrolls ? kScreenCols - 1 : kScreenCols;
    for (int col = 0; col < limit; ++col) {
      const Cell cell = cells[row * kScreenCols + col];
      if (!changed[row * kScreenCols + col]) continue;
      if (!minimum.cursorKnown || minimum.row != row || minimum.col != col) {
        size_t move = MoveLength(row, col);
        if (minimum.cursorKnown && minimum.row == row && minimum.col < col) {
          size_t between = 0;
          bool usable = true;
          for (int c = minimum.col; c < col && usable; ++c) {
            const Cell gap = cells[row * kScreenCols + c];
            usable = Shows(minimum.pen, gap);
            between += GlyphLength(gap.ch);
          }
          if (usable) move = std::min(move, between);
        }
        figures.minimumBytes += move;
        minimum.cursorKnown = true;
        minimum.row = row;
        minimum.col = col;
      }
      if (!Shows(minimum.pen, cell)) {
        figures.minimumBytes += SgrLength(minimum.pen, PenOf(cell.attr));
        minimum.pen = PenOf(cell.attr);
      }
      size_t bytes = 0;
      const int erased =
          ErasesInColour() && Blank(cell.ch) ? ErasedColumns(cells, changed, row, col, bytes) : 0;
      if (erased > 0) {
        figures.minimumBytes += bytes;
        for (int c = col + 1; c < col + erased; ++c) changed[row * kScreenCols + c] = false;
        col += erased - 1;
        continue;
      }
      const int run = RepeatedColumns(cells, changed, row, col, limit, bytes);
      const int written = run > 0 ? run : 1;
      figures.minimumBytes += run > 0 ? bytes : GlyphLength(cell.ch);
      for (int c = col + 1; c < col + written; ++c) changed[row * kScreenCols + c] = false;
      col += written - 1;
      minimum.cursorKnown = col + 1 < kScreenCols;
      minimum.col = col + 1;
    }
  }
  std::copy(cells, cells + kCells, minimum.shown);
  minimum.screenKnown = true;
  const int row = CursorRow() - 1;
  const int col = CursorCol() - 1;
  if (!minimum.cursorKnown || minimum.row != row || minimum.col != col)
    figures.minimumBytes += MoveLength(row, col);
  minimum.cursorKnown = true;
  minimum.row = row;
  minimum.col = col;
  const CursorShape shape = GetCursorShape();
  const int visibility = shape.shown ? (shape.startLine < 4 ? 2 : 1) : 0;
  if (visibility != minimum.visibility && minimum.visibility != -1) {
    static const char* const kNames[] = {"civis", "cnorm", "cvvis"};
    figures.minimumBytes += Length(kNames[visibility]);
  }
  minimum.visibility = visibility;
  return figures;
}

// ---- the child on the pseudo-terminal ----

int recordFd = -1;
int answerFd = -1;
// False for a run whose updates nobody waits for: the program sends its bytes as it would.
bool paced = true;

void OnUpdate(const Cell* cells) {
  // A hint that comes before a key: the update it brings draws the whole screen (Ctrl-L).
  pollfd hint{answerFd, POLLIN, 0};
  char early = 0;
  if (poll(&hint, 1, 0) > 0 && read(answerFd, &early, 1) == 1 && early == 'w')
    minimum.screenKnown = false;
  const UpdateFigures figures = MinimumOfUpdate(cells);
  char line[96];
  const int length = std::snprintf(line, sizeof line, "%zu %d %d\n", figures.minimumBytes,
                                   figures.changedCells, ConsoleWindowActive() ? 1 : 0);
  if (write(recordFd, line, static_cast<size_t>(length)) != length) _exit(4);
  char answer = 0;
  if (read(answerFd, &answer, 1) != 1) _exit(5);
}

// First a command window whose lines come one at a time, as from a slower archiver; a key
// then starts the program itself.
[[noreturn]] void RunProgramOnTerminal(const char* term, const std::string& programDir,
                                       const std::string& slowCommand) {
  setenv("TERM", term, 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  SetProgramDirForTests(programDir);
  if (!StartTerminalConsole()) _exit(2);
  SetTerminalUpdateObserver(paced ? OnUpdate : nullptr);
  SetColour(7, 0);
  ClearScreen();
  RunInDosWindow({"/bin/sh", {"-c", slowCommand}},
                 "DOS Window : Decompressing PRO FOOTBALL Packet");
  WaitKey();
  RunState run;
  RunProgram(run);
  StopTerminalConsole();
  _exit(0);
}

// ---- this side ----

struct Totals {
  size_t bytes = 0;
  size_t minimum = 0;
  int cells = 0;
  int updates = 0;
  std::vector<size_t> eachBytes;
  std::vector<size_t> eachMinimum;
  std::vector<int> eachCells;
};

struct Session {
  int master = -1;
  int records = -1;
  int answers = -1;
  std::string pendingLine;
  size_t unclaimedBytes = 0;  // read from the terminal, not yet given to an update
  bool lastInWindow = false;
};

size_t ReadTerminal(Session& session, int waitMs) {
  size_t total = 0;
  char buffer[16384];
  for (;;) {
    pollfd fd{session.master, POLLIN, 0};
    if (poll(&fd, 1, waitMs) <= 0 || !(fd.revents & POLLIN)) break;
    const ssize_t count = read(session.master, buffer, sizeof buffer);
    if (count <= 0) break;
    total += static_cast<size_t>(count);
  }
  session.unclaimedBytes += total;
  return total;
}

// Serves the child's updates until none has come for quietMs and adds them up: all of them,
// those while a command window is open, and of those the ones after the window's first (which
// draws the window), that is the child program's output.
void Collect(Session& session, int quietMs, Totals& all, Totals* inWindows, Totals* output) {
  auto lastUpdate = Clock::now();
  while (Clock::now() - lastUpdate < std::chrono::milliseconds(quietMs)) {
    pollfd fds[2] = {{session.master, POLLIN, 0}, {session.records, POLLIN, 0}};
    if (poll(fds, 2, 10) <= 0) continue;
    if (fds[0].revents & POLLIN) ReadTerminal(session, 0);
    if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
    char ch = 0;
    if (read(session.records, &ch, 1) != 1) return;
    if (ch != '\n') {
      session.pendingLine += ch;
      continue;
    }
    // The update's bytes were written before its report; take what is still on its way.
    while (ReadTerminal(session, 2) > 0) {
    }
    size_t minimumBytes = 0;
    int cells = 0;
    int window = 0;
    std::sscanf(session.pendingLine.c_str(), "%zu %d %d", &minimumBytes, &cells, &window);
    session.pendingLine.clear();
    const bool opening = window && !session.lastInWindow;
    session.lastInWindow = window != 0;
    for (Totals* totals :
         {&all, window ? inWindows : nullptr, window && !opening ? output : nullptr}) {
      if (totals == nullptr) continue;
      totals->bytes += session.unclaimedBytes;
      totals->minimum += minimumBytes;
      totals->cells += cells;
      ++totals->updates;
      totals->eachBytes.push_back(session.unclaimedBytes);
      totals->eachMinimum.push_back(minimumBytes);
      totals->eachCells.push_back(cells);
    }
    session.unclaimedBytes = 0;
    if (write(session.answers, "g", 1) != 1) return;
    lastUpdate = Clock::now();
  }
}

// The rows the unpacker's lines take in the command window, and so the lines it scrolls.
int ScrolledLines(const std::string& packet, const std::string& scratch) {
  const std::string command = bench_season::Quoted(bench_season::kBinDir + "/kvunzip") + " -o " +
                              bench_season::Quoted(packet) + " " + bench_season::Quoted(scratch);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  int rows = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const int length = static_cast<int>(std::strcspn(line, "\n"));
    rows += std::max(1, (length + kWindowCols - 1) / kWindowCols);
  }
  pclose(pipe);
  return std::max(0, rows - (kWindowRows - 1));
}

struct RunFigures {
  Totals slowWindow;
  Totals slowOutput;
  Totals startUp;
  Totals windows;
  Totals childOutput;
  std::vector<Totals> steps;
  bool ended = false;
};

bool RunOnce(const char* term, const std::string& programDir, const std::string& slowCommand,
             RunFigures& figures) {
  int recordPipe[2];
  int answerPipe[2];
  if (pipe2(recordPipe, O_CLOEXEC) != 0 || pipe2(answerPipe, O_CLOEXEC) != 0) return false;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Session session;
  const pid_t pid = forkpty(&session.master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    close(recordPipe[0]);
    close(answerPipe[1]);
    recordFd = recordPipe[1];
    answerFd = answerPipe[0];
    RunProgramOnTerminal(term, programDir, slowCommand);
  }
  close(recordPipe[1]);
  close(answerPipe[0]);
  session.records = recordPipe[0];
  session.answers = answerPipe[1];

  Totals slowAll;
  Collect(session, 500, slowAll, &figures.slowWindow, &figures.slowOutput);
  if (write(session.master, "x", 1) != 1) return false;
  Collect(session, 500, figures.startUp, &figures.windows, &figures.childOutput);
  for (const Step& step : Steps()) {
    const size_t length = std::strlen(step.bytes);
    if (step.wholeScreen && write(session.answers, "w", 1) != 1) return false;
    if (write(session.master, step.bytes, length) != static_cast<ssize_t>(length)) return false;
    Totals totals;
    Collect(session, 300, totals, nullptr, nullptr);
    figures.steps.push_back(totals);
  }
  // Escape ends the run: the upload packets are made, the closing screen is shown.
  if (write(session.master, "\x1b", 1) != 1) return false;
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  Totals rest;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    Collect(session, 50, rest, nullptr, nullptr);
  }
  close(session.master);
  close(session.records);
  close(session.answers);
  figures.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return true;
}

// The bytes of the start as the program sends them when nothing waits on its updates: from
// the key after the first command window until the terminal has been quiet for half a second
// at the menu. The paced runs above join more of the archivers' output into each update.
bool StartBytesUnpaced(const char* term, const std::string& programDir,
                       const std::string& slowCommand, size_t& bytes) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Session session;
  paced = false;
  const pid_t pid = forkpty(&session.master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) RunProgramOnTerminal(term, programDir, slowCommand);
  paced = true;
  ReadTerminal(session, 500);
  session.unclaimedBytes = 0;
  if (write(session.master, "x", 1) != 1) return false;
  ReadTerminal(session, 500);
  bytes = session.unclaimedBytes;
  if (write(session.master, "\x1b", 1) != 1) return false;
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    ReadTerminal(session, 50);
  }
  close(session.master);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct Range {
  double low = 0;
  double high = 0;
  bool any = false;
  void Add(double value) {
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  }
  std::string Text(const char* format) const {
    char low_text[32];
    char high_text[32];
    std::snprintf(low_text, sizeof low_text, format, low);
    std::snprintf(high_text, sizeof high_text, format, high);
    return std::string(low_text) == high_text ? low_text : std::string(low_text) + "-" + high_text;
  }
};

struct Row {
  explicit Row(std::string name) : what(std::move(name)) {}
  std::string what;
  Range bytes;
  Range minimum;
  Range ratio;
  Range cells;
  void Add(size_t sent, size_t least, int changed) {
    bytes.Add(static_cast<double>(sent));
    minimum.Add(static_cast<double>(least));
    ratio.Add(least > 0 ? static_cast<double>(sent) / static_cast<double>(least) : 0.0);
    cells.Add(changed);
  }
  void Print() const {
    std::printf("  %-44s %11s %11s %11s %9s\n", what.c_str(), bytes.Text("%.0f").c_str(),
                minimum.Text("%.0f").c_str(), ratio.Text("%.2f").c_str(),
                cells.Text("%.0f").c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // A short root, so that the unpacker's "Archive:" line fits the window's width.
  const std::string root = bench_season::MakeTempDir("tb");
  const std::string programDir = root + "/program";
  const std::string download = root + "/download";
  const std::string upload = root + "/upload";
  for (const std::string& dir : {programDir, download, upload, root + "/scratch"})
    ::mkdir(dir.c_str(), 0755);
  if (!bench_season::WriteSamplePackets(download)) {
    std::fprintf(stderr, "terminal_bytes: the sample season could not be written\n");
    return 1;
  }
  for (const char* name : {"kvunzip", "kvzip"}) {
    const std::string command = "cp " + bench_season::Quoted(bench_season::kBinDir + "/" + name) +
                                " " + bench_season::Quoted(programDir);
    if (std::system(command.c_str()) != 0) return 1;
  }
  WriteText(programDir + "/KAVEL.CFG", download + "\r\n" + upload + "\r\n");
  int scrolledLines = 0;
  for (const char* packet : {"WGR_PFB.DWN", "WGR_CFB.DWN", "WGR_PBB.DWN", "WGR_CBB.DWN"})
    scrolledLines += ScrolledLines(download + "/" + packet, root + "/scratch");
  // The pro football listing: the lines that fill the window at once, then each of the others
  // alone, 20 ms apart, so that every one of them scrolls the window in an update of its own.
  const int slowScrolls = ScrolledLines(download + "/WGR_PFB.DWN", root + "/scratch");
  const std::string listing = bench_season::Quoted(root + "/listing");
  const std::string slowCommand =
      bench_season::Quoted(bench_season::kBinDir + "/kvunzip") + " -o " +
      bench_season::Quoted(download + "/WGR_PFB.DWN") + " " +
      bench_season::Quoted(root + "/scratch") + " >" + listing + " && head -n " +
      std::to_string(kWindowRows - 1) + " " + listing + " && tail -n +" +
      std::to_string(kWindowRows) + " " + listing +
      " | while IFS= read -r line; do sleep 0.02; printf '%s\\n' \"$line\"; done";

  bool allEnded = true;
  double worst = 0;
  const char* worstAt = "";
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux"}) {
    Row startUp("start-up to the menu, all of it");
    Row windows("the four command windows");
    Row output("their output, after each window is drawn");
    Row perLine("command window, per scrolled line");
    Row slowLine("the same, each line alone: per scrolled line");
    Range windowUpdates;
    std::vector<Row> steps;
    for (const Step& step : Steps()) steps.emplace_back(step.what);
    for (int run = 0; run < runs; ++run) {
      RunFigures figures;
      minimum = Minimum{};
      if (!RunOnce(term, programDir, slowCommand, figures) ||
          figures.steps.size() != Steps().size()) {
        std::fprintf(stderr, "terminal_bytes: the run on the terminal failed\n");
        bench_season::RemoveTree(root);
        return 1;
      }
      allEnded = allEnded && figures.ended;
      startUp.Add(figures.startUp.bytes, figures.startUp.minimum, figures.startUp.cells);
      windows.Add(figures.windows.bytes, figures.windows.minimum, figures.windows.cells);
      windowUpdates.Add(figures.childOutput.updates);
      const Totals& shown = figures.childOutput;
      output.Add(shown.bytes, shown.minimum, shown.cells);
      if (scrolledLines > 0) {
        const auto lines = static_cast<size_t>(scrolledLines);
        perLine.Add((shown.bytes + lines / 2) / lines, (shown.minimum + lines / 2) / lines,
                    (shown.cells + scrolledLines / 2) / scrolledLines);
      }
      const Totals& slow = figures.slowOutput;
      if (slowScrolls > 0 && slow.eachBytes.size() >= static_cast<size_t>(slowScrolls)) {
        size_t bytes = 0;
        size_t least = 0;
        int cells = 0;
        for (size_t i = slow.eachBytes.size() - static_cast<size_t>(slowScrolls);
             i < slow.eachBytes.size(); ++i) {
          bytes += slow.eachBytes[i];
          least += slow.eachMinimum[i];
          cells += slow.eachCells[i];
        }
        const auto count = static_cast<size_t>(slowScrolls);
        slowLine.Add((bytes + count / 2) / count, (least + count / 2) / count,
                     (cells + slowScrolls / 2) / slowScrolls);
      }
      for (size_t i = 0; i < steps.size(); ++i)
        steps[i].Add(figures.steps[i].bytes, figures.steps[i].minimum, figures.steps[i].cells);
    }

    std::printf(
        "terminal bytes (TERM=%s, C.UTF-8, 80 x 25 pty; the sample season, the "
        "whole program; %d runs, ranges over the runs):\n",
        term, runs);
    std::printf("  %-44s %11s %11s %11s %9s\n", "update", "bytes", "minimum", "ratio", "cells");
    startUp.Print();
    windows.Print();
    output.Print();
    std::printf("    (%d lines scrolled, shown in %s updates)\n", scrolledLines,
                windowUpdates.Text("%.0f").c_str());
    perLine.Print();
    slowLine.Print();
    for (const Row& row : steps) row.Print();
    Range unpaced;
    for (int run = 0; run < runs; ++run) {
      size_t bytes = 0;
      allEnded = StartBytesUnpaced(term, programDir, slowCommand, bytes) && allEnded;
      unpaced.Add(static_cast<double>(bytes));
    }
    std::printf("  %-44s %11s\n", "start-up to the menu, sent with no waits",
                unpaced.Text("%.0f").c_str());
    std::printf("    (the rows above: each update waited for, as the minimum needs)\n");
    for (const Row* row : {&startUp, &windows, &output}) {
      if (row->ratio.high > worst) {
        worst = row->ratio.high;
        worstAt = term;
      }
    }
    for (const Row& row : steps) {
      if (row.ratio.high > worst) {
        worst = row.ratio.high;
        worstAt = term;
      }
    }
    std::printf("\n");
  }
  bench_season::RemoveTree(root);
  std::printf("highest ratio to the minimum over every update and terminal: %.2f (%s)\n", worst,
              worstAt);
  if (!allEnded) std::printf("  WARNING: the program on the terminal did not end cleanly\n");
  return allEnded ? 0 : 1;
}
