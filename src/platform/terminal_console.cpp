#include "platform/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "services/console_backend.h"
#include "services/screen.h"

namespace {

constexpr int kCellCount = kScreenRows * kScreenCols;
constexpr int kPairCount = 128;

enum class ColourMode { kNone, kEight, kSixteen };

struct Terminal {
  bool started = false;
  bool exitHookSet = false;
  SCREEN* screen = nullptr;
  ColourMode colourMode = ColourMode::kNone;
  bool pairReady[kPairCount] = {};
  // What the program last asked to show, and what the terminal shows now.
  Cell wanted[kCellCount];
  Cell shown[kCellCount];
  bool shownValid = false;
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorShown = true;
  int cursorStartLine = 6;
  int cursorVisibility = -1;  // as last given to curs_set
  int cursorStyle = -1;       // as last sent with Ss (DECSCUSR), -1 before any
  bool tooSmall = false;
  KeyDecoder keyDecoder;
  std::deque<std::string> keys;  // decoded and not yet read
  termios savedModes{};
  bool haveSavedModes = false;
};

Terminal terminal;

// The signal handlers touch only these.
// Keys read as Escape and nothing more is drawn (a request to end from outside).
volatile sig_atomic_t keysClosed = 0;
// The terminal went away (hang-up, end of input): nothing at all is written to it any more.
volatile sig_atomic_t terminalGone = 0;
int wakePipe[2] = {-1, -1};
char restoreBytes[256];
size_t restoreLength = 0;
termios fatalModes{};
volatile sig_atomic_t fatalModesValid = 0;

constexpr int kClosingSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
struct sigaction previousClosing[std::size(kClosingSignals)];
struct sigaction previousFatal[std::size(kFatalSignals)];

extern "C" void OnClosingSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGHUP) terminalGone = 1;
  keysClosed = 1;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    const ssize_t written = write(wakePipe[1], &byte, 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

// Puts the terminal back with async-signal-safe calls only, then lets the signal take its
// earlier course (the default action, or a handler that was there before ours).
extern "C" void OnFatalSignal(int sig) {
  if (!terminalGone) {
    if (fatalModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &fatalModes);
    const ssize_t written = write(STDOUT_FILENO, restoreBytes, restoreLength);
    static_cast<void>(written);
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &previousFatal[i], nullptr);
  raise(sig);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnClosingSignal;
  action.sa_flags = 0;
  for (size_t i = 0; i < std::size(kClosingSignals); ++i)
    sigaction(kClosingSignals[i], &action, &previousClosing[i]);
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_NODEFER;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &action, &previousFatal[i]);
}

void RemoveSignalHandlers() {
  for (size_t i = 0; i < std::size(kClosingSignals); ++i)
    sigaction(kClosingSignals[i], &previousClosing[i], nullptr);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &previousFatal[i], nullptr);
}

bool CodesetIsUtf8() {
  std::string codeset = nl_langinfo(CODESET);
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return codeset == "utf-8" || codeset == "utf8";
}

const char* Capability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return nullptr;
  return text;
}

// The bytes that the fatal-signal handler writes: attributes off, the terminal's own cursor
// style, cursor on, keypad off and the terminal's own screen back.
void PrepareRestoreBytes() {
  restoreLength = 0;
  for (const char* name : {"sgr0", "Se", "cnorm", "rmkx", "rmcup"}) {
    const char* text = Capability(name);
    if (text == nullptr) continue;
    const size_t length = std::strlen(text);
    if (restoreLength + length + 2 > sizeof restoreBytes) break;
    std::memcpy(restoreBytes + restoreLength, text, length);
    restoreLength += length;
  }
  std::memcpy(restoreBytes + restoreLength, "\r\n", 2);
  restoreLength += 2;
}

void ChooseColourMode() {
  terminal.colourMode = ColourMode::kNone;
  std::fill(std::begin(terminal.pairReady), std::end(terminal.pairReady), false);
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 is the terminal's default pair; making it white on black lets it stand for the
  // most common attribute (7) in the numbering of PairNumber.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= kPairCount) {
    terminal.colourMode = ColourMode::kSixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    terminal.colourMode = ColourMode::kEight;
  }
}

short CursesColour(int dosColour, bool bright) {
  static constexpr short kOrder[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return static_cast<short>(kOrder[dosColour & 7] + (bright ? 8 : 0));
}

// The colour pair of a foreground and background, set up the first time it is used. The
// numbering puts white on black at pair 0.
short PairNumber(int foreground, int background) {
  const bool sixteen = terminal.colourMode == ColourMode::kSixteen;
  const int index = sixteen ? ((background << 4) | foreground) ^ 7
                            : ((background << 3) | (foreground & 7)) ^ 7;
  if (index != 0 && !terminal.pairReady[index]) {
    init_pair(static_cast<short>(index), CursesColour(foreground, sixteen && foreground >= 8),
              CursesColour(background, false));
    terminal.pairReady[index] = true;
  }
  return static_cast<short>(index);
}

void PutCell(int row, int col, Cell cell) {
  const int foreground = cell.attr & 15;
  const int background = (cell.attr >> 4) & 7;
  attr_t attrs = (cell.attr & 128) ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (terminal.colourMode) {
    case ColourMode::kSixteen:
      pair = PairNumber(foreground, background);
      break;
    case ColourMode::kEight:
      pair = PairNumber(foreground, background);
      if (foreground >= 8) attrs |= A_BOLD;
      break;
    case ColourMode::kNone:
      if (background != 0) attrs |= A_REVERSE;
      if (foreground >= 8) attrs |= A_BOLD;
      break;
  }
  const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t character;
  setcchar(&character, glyph, attrs, pair, nullptr);
  mvadd_wch(row, col, &character);
}

// DECSCUSR styles: the PC's blinking underline, and its blinking block for a tall cursor.
constexpr int kUnderlineStyle = 3;
constexpr int kBlockStyle = 1;

// The field editor's insert cursor starts half-way down the cell (line 4 of 0 to 7); the
// normal and overwrite cursor is the bottom two lines.
bool TallCursor() { return terminal.cursorStartLine <= 4; }

void PlaceCursor() {
  const char* setStyle = Capability("Ss");
  int visibility = 0;
  if (terminal.cursorShown) visibility = setStyle == nullptr && TallCursor() ? 2 : 1;
  if (visibility != terminal.cursorVisibility) {
    curs_set(visibility);
    terminal.cursorVisibility = visibility;
  }
  const int style = TallCursor() ? kBlockStyle : kUnderlineStyle;
  if (setStyle != nullptr && visibility != 0 && style != terminal.cursorStyle) {
    // putp goes through standard output, not curses' own buffer, which holds nothing unsent
    // here: sent at once, the bytes cannot fall inside another sequence.
    putp(tiparm(setStyle, style));
    std::fflush(stdout);
    terminal.cursorStyle = style;
  }
  move(std::clamp(terminal.cursorRow, 1, kScreenRows) - 1,
       std::clamp(terminal.cursorCol, 1, kScreenCols) - 1);
}

bool Drawing() { return terminal.started && !keysClosed && !terminalGone; }

void ShowTooSmall() {
  clear();
  const char* lines[] = {"The window is too small.", "Please make it 80 x 25 or larger."};
  for (int i = 0; i < 2; ++i) {
    const int length = static_cast<int>(std::strlen(lines[i]));
    const int row = std::max(0, LINES / 2 - 1 + i);
    mvaddnstr(row, std::max(0, (COLS - length) / 2), lines[i], std::max(0, COLS));
  }
  curs_set(0);
  terminal.cursorVisibility = 0;
  refresh();
}

// Sends the cells that differ from what the terminal shows.
void Draw() {
  if (!Drawing() || terminal.tooSmall) return;
  if (!terminal.shownValid) clear();
  for (int i = 0; i < kCellCount; ++i) {
    const Cell cell = terminal.wanted[i];
    const Cell old = terminal.shown[i];
    if (terminal.shownValid && cell.ch == old.ch && cell.attr == old.attr) continue;
    PutCell(i / kScreenCols, i % kScreenCols, cell);
    terminal.shown[i] = cell;
  }
  terminal.shownValid = true;
  PlaceCursor();
  refresh();
}

void OnResize() {
  terminal.tooSmall = LINES < kScreenRows || COLS < kScreenCols;
  terminal.shownValid = false;
  if (!Drawing()) return;
  if (terminal.tooSmall) {
    ShowTooSmall();
  } else {
    Draw();
  }
}

void DrainWakePipe() {
  char bytes[64];
  while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

// Blocks until the terminal has input, a signal arrives, the terminal goes away or, with a
// timeout of 0 or more, that many milliseconds pass; false only for the timeout.
bool WaitForInput(int timeoutMs = -1) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready == 0) return false;
  if (ready < 0) return true;  // a signal: the caller looks at the flags and the keys again
  if (fds[1].revents) DrainWakePipe();
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    terminalGone = 1;
    return true;
  }
  if (fds[0].revents & POLLIN) {
    // Readable with nothing to read is the end of the input.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) terminalGone = 1;
  }
  return true;
}

void QueueDecodedKeys(std::vector<std::string>& decoded) {
  // Keys typed while the screen cannot be shown are dropped.
  if (!terminal.tooSmall)
    for (std::string& key : decoded) terminal.keys.push_back(std::move(key));
  decoded.clear();
}

void TerminalPresent(const Cell* cells, int cursorRow, int cursorCol, bool cursorShown,
                     int cursorStartLine) {
  std::copy(cells, cells + kCellCount, terminal.wanted);
  terminal.cursorRow = cursorRow;
  terminal.cursorCol = cursorCol;
  terminal.cursorShown = cursorShown;
  terminal.cursorStartLine = cursorStartLine;
  Draw();
}

bool TerminalReadKey(std::string& key, bool wait) {
  for (;;) {
    if (!terminal.started || keysClosed || terminalGone) {
      keysClosed = 1;
      key = std::string(1, '\x1b');
      return true;
    }
    if (!terminal.keys.empty()) {
      key = std::move(terminal.keys.front());
      terminal.keys.pop_front();
      return true;
    }
    std::vector<std::string> decoded;
    wint_t code = 0;
    nodelay(stdscr, TRUE);
    const int result = wget_wch(stdscr, &code);
    if (result == KEY_CODE_YES) {
      if (code == KEY_RESIZE) OnResize();
      continue;
    }
    if (result == OK) {
      FeedKeyInput(terminal.keyDecoder, static_cast<char32_t>(code), decoded);
      QueueDecodedKeys(decoded);
      continue;
    }
    // Nothing more to read: the start of an escape sequence waits a moment for its rest.
    const int delay = KeyInputDelay(terminal.keyDecoder);
    if (delay > 0) {
      if (!WaitForInput(delay)) {
        EndKeyInputWait(terminal.keyDecoder, decoded);
        QueueDecodedKeys(decoded);
      }
      continue;
    }
    if (!wait) return false;
    WaitForInput();
  }
}

void TerminalBeep() {
  if (Drawing()) beep();
}

void TerminalPause(int milliseconds) {
  if (!Drawing()) return;
  refresh();
  napms(milliseconds);
}

const ConsoleBackend kTerminalBackend{TerminalPresent, TerminalReadKey, TerminalBeep,
                                      TerminalPause};

void StopAtExit() { StopTerminalConsole(); }

}  // namespace

bool StartTerminalConsole() {
  if (terminal.started) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "The Tallyroom must be started in a terminal.\n");
    return false;
  }
  // Only the character set comes from the environment: numbers, messages and everything
  // else stay in the C locale's form whatever the player's language.
  std::setlocale(LC_CTYPE, "");
  if (!CodesetIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");

  terminal.haveSavedModes = tcgetattr(STDIN_FILENO, &terminal.savedModes) == 0;
  if (terminal.haveSavedModes) {
    fatalModes = terminal.savedModes;
    fatalModesValid = 1;
  }
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "The terminal cannot be set up: %s\n", std::strerror(errno));
    return false;
  }
  keysClosed = 0;
  terminalGone = 0;
  // Before curses starts, so that it leaves these signals to us.
  InstallSignalHandlers();

  terminal.screen = newterm(nullptr, stdout, stdin);
  if (terminal.screen == nullptr) {
    RemoveSignalHandlers();
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
    const char* name = std::getenv("TERM");
    std::fprintf(stderr, "The terminal type '%s' is not known.\n", name ? name : "");
    return false;
  }
  set_term(terminal.screen);
  // Raw, so that Ctrl-C, Ctrl-Q, Ctrl-S and Ctrl-V reach the program as keys.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // The keys' escape sequences are decoded here (platform/key_decoder), not by curses, so
  // that they do not depend on how complete the terminal description is.
  keypad(stdscr, FALSE);
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_iflag & IXON)) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  ChooseColourMode();
  PrepareRestoreBytes();
  terminal.keyDecoder = KeyDecoder{};
  terminal.keys.clear();
  terminal.cursorStyle = -1;

  terminal.started = true;
  terminal.shownValid = false;
  terminal.cursorVisibility = -1;
  terminal.tooSmall = LINES < kScreenRows || COLS < kScreenCols;
  if (terminal.tooSmall) ShowTooSmall();
  if (!terminal.exitHookSet) {
    std::atexit(StopAtExit);
    terminal.exitHookSet = true;
  }
  InstallConsoleBackend(&kTerminalBackend);
  return true;
}

namespace {

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

void AppendCapability(std::string& text, const char* name) {
  if (const char* value = Capability(name)) text += value;
}

void AppendColour(std::string& text, const char* name, short colour) {
  if (const char* value = Capability(name)) text += tiparm(value, static_cast<int>(colour));
}

// The terminal's bytes for showing an attribute byte in plain output, from everything off.
std::string AttributeBytes(uint8_t attr) {
  const int foreground = attr & 15;
  const int background = (attr >> 4) & 7;
  std::string text;
  AppendCapability(text, "sgr0");
  if (attr & 128) AppendCapability(text, "blink");
  switch (terminal.colourMode) {
    case ColourMode::kSixteen:
      AppendColour(text, "setaf", CursesColour(foreground, foreground >= 8));
      AppendColour(text, "setab", CursesColour(background, false));
      break;
    case ColourMode::kEight:
      if (foreground >= 8) AppendCapability(text, "bold");
      AppendColour(text, "setaf", CursesColour(foreground, false));
      AppendColour(text, "setab", CursesColour(background, false));
      break;
    case ColourMode::kNone:
      if (background != 0) AppendCapability(text, "rev");
      if (foreground >= 8) AppendCapability(text, "bold");
      break;
  }
  return text;
}

// A cell that shows nothing once the program's screen is gone: a blank on black.
bool ShowsNothing(Cell cell) { return cell.ch == ' ' && ((cell.attr >> 4) & 7) == 0; }

// The last screen's rows from the first to the last that shows something, in their colours
// and reset after: the closing screen says what to upload, and a terminal with an alternate
// screen would take it away when the program ends. Built while the terminal description is
// still at hand.
std::string LastScreenText() {
  int firstRow = -1;
  int lastRow = -1;
  int lastCol[kScreenRows];
  for (int row = 0; row < kScreenRows; ++row) {
    lastCol[row] = -1;
    for (int col = 0; col < kScreenCols; ++col)
      if (!ShowsNothing(terminal.shown[row * kScreenCols + col])) lastCol[row] = col;
    if (lastCol[row] < 0) continue;
    if (firstRow < 0) firstRow = row;
    lastRow = row;
  }
  std::string reset;
  AppendCapability(reset, "sgr0");
  std::string text;
  for (int row = firstRow; row >= 0 && row <= lastRow; ++row) {
    int attr = -1;
    for (int col = 0; col <= lastCol[row]; ++col) {
      const Cell cell = terminal.shown[row * kScreenCols + col];
      if (cell.attr != attr) {
        text += AttributeBytes(cell.attr);
        attr = cell.attr;
      }
      AppendUtf8(text, Cp437ToUnicode(cell.ch));
    }
    // Reset before the line end, so that no background colour runs on to the row's end.
    if (attr >= 0) text += reset;
    text += '\n';
  }
  return text;
}

}  // namespace

void StopTerminalConsole() {
  if (!terminal.started) return;
  terminal.started = false;
  InstallConsoleBackend(nullptr);
  if (terminalGone) {
    // Nothing may be written; only the line modes are put back.
    if (terminal.haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.savedModes);
  } else {
    const bool alternateScreen = Capability("smcup") != nullptr;
    const std::string lastScreen = alternateScreen ? LastScreenText() : "";
    // The terminal's own cursor style back, when the program changed it.
    const char* resetStyle = Capability("Se");
    if (terminal.cursorStyle != -1 && resetStyle != nullptr) {
      putp(resetStyle);
      std::fflush(stdout);
    }
    endwin();
    delscreen(terminal.screen);
    if (!lastScreen.empty()) {
      std::fputs(lastScreen.c_str(), stdout);
      std::fflush(stdout);
    }
  }
  terminal.screen = nullptr;
  RemoveSignalHandlers();
  // The kernel may deliver the hang-up of a terminal already gone only now; it must not end
  // the program while it winds down.
  if (terminalGone) std::signal(SIGHUP, SIG_IGN);
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
  fatalModesValid = 0;
}
