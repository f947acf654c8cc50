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

#include "platform/console_backend.h"
#include "platform/console_frame.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/posix/terminal_output.h"

namespace {

constexpr int kCellCount = kScreenRows * kScreenCols;

struct Terminal {
  bool started = false;
  bool exitHookSet = false;
  SCREEN* screen = nullptr;
  // What the program last asked to show, and what the terminal shows now.
  ConsoleFrame wanted;
  Cell shown[kCellCount];
  bool shownValid = false;
  std::string pendingOutput;  // the bytes of the update being put together
  TerminalUpdateObserver updateObserver = nullptr;
  int cursorVisibility = -1;  // as last given to curs_set
  int cursorStyle = -1;       // as last sent with Ss (DECSCUSR), -1 before any
  bool tooSmall = false;
  KeyDecoder keyDecoder;
  std::deque<Key> keys;  // decoded and not yet read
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

// The bytes that the fatal-signal handler writes: attributes off, the terminal's own cursor
// style, cursor on, keypad off and the terminal's own screen back.
void PrepareRestoreBytes() {
  restoreLength = 0;
  for (const char* name : {"sgr0", "Se", "cnorm", "rmkx", "rmcup"}) {
    const char* text = Capability(name);
    if (text == nullptr) continue;
    const size_t length = std::strlen(text);
    if (restoreLength + length + 2 > sizeof restoreBytes) break;
    // A byte buffer written with its length, not a string.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(restoreBytes + restoreLength, text, length);
    restoreLength += length;
  }
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
  std::memcpy(restoreBytes + restoreLength, "\r\n", 2);
  restoreLength += 2;
}

// DECSCUSR styles: the PC's blinking underline, and its blinking block for a tall cursor.
constexpr int kUnderlineStyle = 3;
constexpr int kBlockStyle = 1;

// The field editor's insert cursor starts half-way down the cell (line 4 of 0 to 7); the
// normal and overwrite cursor is the bottom two lines.
bool TallCursor() { return terminal.wanted.cursorStartLine <= 4; }

void PlaceCursor() {
  const char* setStyle = Capability("Ss");
  int visibility = 0;
  if (terminal.wanted.cursorShown) visibility = setStyle == nullptr && TallCursor() ? 2 : 1;
  if (visibility != terminal.cursorVisibility) {
    curs_set(visibility);
    terminal.cursorVisibility = visibility;
  }
  const int style = TallCursor() ? kBlockStyle : kUnderlineStyle;
  if (setStyle != nullptr && visibility != 0 && style != terminal.cursorStyle) {
    // Part of the update being put together, so the bytes cannot fall inside another sequence.
    terminal.pendingOutput += tiparm(setStyle, style);
    terminal.cursorStyle = style;
  }
  AppendCursorMove(terminal.pendingOutput,
                   std::clamp(terminal.wanted.cursorRow, 1, kScreenRows) - 1,
                   std::clamp(terminal.wanted.cursorCol, 1, kScreenCols) - 1);
}

bool Drawing() { return terminal.started && !keysClosed && !terminalGone; }

// The screen's colours stay set between updates; curses, which writes the message of a too
// small window, and the terminal's owner after the program expect them off.
void ResetTerminalAttributes() {
  std::string bytes;
  AppendAttributeReset(bytes);
  WriteToTerminal(STDOUT_FILENO, bytes);
}

void ShowTooSmall() {
  ResetTerminalAttributes();
  clear();
  const char* lines[] = {"The window is too small.", "Please make it 80 x 25 or larger,",
                         "or press Escape to leave."};
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(std::strlen(lines[i]));
    const int row = std::max(0, LINES / 2 - 1 + i);
    mvaddnstr(row, std::max(0, (COLS - length) / 2), lines[i], std::max(0, COLS));
  }
  curs_set(0);
  terminal.cursorVisibility = 0;
  refresh();
}

// Sends the cells that look different from what the terminal shows, in one write. Curses
// keeps the keyboard, the modes and the messages of a too small window; the screen's cells go
// out here, so curses draws nothing over them.
void Draw() {
  if (!Drawing() || terminal.tooSmall) return;
  std::string& bytes = terminal.pendingOutput;
  bytes.clear();
  if (!terminal.shownValid) {
    // Whatever curses still has to send (its set-up) goes first, without the clear it would
    // add: the update below clears the screen itself.
    clearok(curscr, FALSE);
    clearok(newscr, FALSE);
    clearok(stdscr, FALSE);
    refresh();
    SetTerminalOutputSize(LINES, COLS);
    ForgetTerminalOutputState();
  }
  AppendScreenUpdate(bytes, terminal.shown, terminal.wanted.cells, !terminal.shownValid);
  terminal.shownValid = true;
  PlaceCursor();
  WriteToTerminal(STDOUT_FILENO, bytes);
  if (terminal.updateObserver != nullptr) terminal.updateObserver(terminal.shown);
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

constexpr wint_t kCtrlL = 12;

void QueueDecodedKeys(std::vector<Key>& decoded) {
  for (const Key key : decoded) {
    if (!terminal.tooSmall) {
      terminal.keys.push_back(key);
    } else if (key == kKeyEscape) {
      // A terminal that cannot be made larger (a fixed 80 x 24) must still let the player go:
      // the run winds down as when the terminal goes away, and the bets placed are packed.
      keysClosed = 1;
    }
    // Any other key typed while the screen cannot be shown is dropped.
  }
  decoded.clear();
}

void TerminalPresent(const Cell* cells, int cursorRow, int cursorCol, bool cursorShown,
                     int cursorStartLine) {
  KeepConsoleFrame(terminal.wanted, cells, cursorRow, cursorCol, cursorShown, cursorStartLine);
  Draw();
}

bool TerminalReadKey(Key& key, bool wait) {
  for (;;) {
    if (!terminal.started || terminalGone) keysClosed = 1;
    if (TakeWaitingKey(terminal.keys, keysClosed != 0, key)) return true;
    std::vector<Key> decoded;
    wint_t code = 0;
    nodelay(stdscr, TRUE);
    const int result = wget_wch(stdscr, &code);
    if (result == KEY_CODE_YES) {
      if (code == KEY_RESIZE) OnResize();
      continue;
    }
    if (result == OK && code == kCtrlL) {
      // The player's way to mend a screen that another program wrote over: draw it whole.
      terminal.shownValid = false;
      Draw();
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

bool TerminalKeysEnded() { return !terminal.started || keysClosed || terminalGone; }

const ConsoleBackend kTerminalBackend{TerminalPresent, TerminalReadKey, TerminalBeep, TerminalPause,
                                      TerminalKeysEnded};

void StopAtExit() { StopTerminalConsole(); }

// A start given up once the signals and the wake pipe are set: both are given back, and the
// terminal type is named on standard error with what is wrong with it; false.
bool AbandonStart(const char* what) {
  RemoveSignalHandlers();
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
  const char* name = std::getenv("TERM");
  std::fprintf(stderr, "The terminal type '%s' %s.\n", name ? name : "", what);
  return false;
}

}  // namespace

bool StartTerminalConsole() {
  if (terminal.started) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "The Tallyroom must be started in a terminal.\n");
    return false;
  }
  // Only the character set comes from the environment: numbers, messages and everything
  // else stay in the C locale's form whatever the player's language. A locale that names no
  // character set (C, POSIX, LANG unset) says nothing of the terminal, which today is almost
  // always UTF-8; a locale that names one (UTF-8, ISO-8859-1, KOI8-R) is the terminal's.
  std::setlocale(LC_CTYPE, "");
  if (CodesetIsAscii()) std::setlocale(LC_CTYPE, "C.UTF-8");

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
  if (terminal.screen == nullptr) return AbandonStart("is not known");
  set_term(terminal.screen);
  // A full screen needs a terminal that can place the cursor and clear (not "dumb").
  if (Capability("cup") == nullptr || Capability("clear") == nullptr) {
    endwin();
    delscreen(terminal.screen);
    terminal.screen = nullptr;
    return AbandonStart("cannot place the cursor");
  }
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
  LoadTerminalOutput(LINES, COLS);
  PrepareRestoreBytes();
  terminal.keyDecoder = KeyDecoder{};
  terminal.keyDecoder.loneEscapeDelayMs = LoneEscapeDelay(std::getenv("ESCDELAY"));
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

void AppendCapability(std::string& text, const char* name) {
  if (const char* value = Capability(name)) text += value;
}

// The last screen's rows from the first to the last that shows something, in their colours
// and reset after: the closing screen says what to upload, and a terminal with an alternate
// screen would take it away when the program ends. Built while the terminal description is
// still at hand. A window too small to show the screen never saw it, nor did a terminal whose
// keys a signal closed (nothing is drawn after that): the program's last screen is printed then.
bool LastScreenUnseen() { return terminal.tooSmall || keysClosed; }

// A terminal without an alternate screen keeps the last screen where it is, and the shell's
// prompt comes where the cursor is left: at the start of the row under the last one that
// shows something, so that nothing scrolls away (curses leaves it on the bottom row, where
// the line end after the prompt moves the whole screen up). When that last row is the
// terminal's bottom row, the screen moves up one row now so that the prompt covers nothing.
void LeaveCursorUnderTheLastScreen() {
  const int row = PartShowing(terminal.shown).lastRow + 1;
  const char* move = Capability("cup");
  if (row < LINES && move != nullptr) {
    putp(tiparm(move, row, 0));
  } else if (row >= LINES) {
    putp("\n");
  }
  std::fflush(stdout);
}

std::string LastScreenText() {
  const Cell* last = LastScreenUnseen() ? terminal.wanted.cells : terminal.shown;
  const ShowingPart part = PartShowing(last);
  std::string reset;
  AppendCapability(reset, "sgr0");
  std::string text;
  for (int row = part.firstRow; row >= 0 && row <= part.lastRow; ++row) {
    int attr = -1;
    for (int col = 0; col <= part.lastCol[row]; ++col) {
      const Cell cell = last[row * kScreenCols + col];
      if (cell.attr != attr) {
        text += AttributeBytesFromNormal(cell.attr);
        attr = cell.attr;
      }
      text += GlyphBytes(cell.ch);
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
    // Without an alternate screen the last screen stays where it is, unless it was never shown.
    const bool alternateScreen = Capability("smcup") != nullptr;
    const std::string lastScreen = alternateScreen || LastScreenUnseen() ? LastScreenText() : "";
    ResetTerminalAttributes();
    // The terminal's own cursor style back, when the program changed it.
    const char* resetStyle = Capability("Se");
    if (terminal.cursorStyle != -1 && resetStyle != nullptr) {
      putp(resetStyle);
      std::fflush(stdout);
    }
    endwin();
    if (!alternateScreen && lastScreen.empty()) LeaveCursorUnderTheLastScreen();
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

void SetTerminalUpdateObserver(TerminalUpdateObserver observer) {
  terminal.updateObserver = observer;
}
