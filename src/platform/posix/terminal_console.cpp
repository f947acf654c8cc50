// The one owner of the terminal: its modes, its size, stops and continues, the bytes of every
// screen (terminal_output.cpp, over the terminal's terminfo description alone) and the bytes
// of its keys (platform/key_decoder). Set-up and restore for every way in and out are here.
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "platform/console_backend.h"
#include "platform/console_frame.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/posix/terminal_output.h"
#include "platform/row_fit.h"

// After terminal_output.h: term.h names every capability as a macro.
#include <term.h>

namespace {

constexpr int kCellCount = kScreenRows * kScreenCols;

struct Terminal {
  bool started = false;
  // The terminal's description tells how to ask for the mouse's reports (XM), and they are
  // asked for while the program runs.
  bool mouse = false;
  bool exitHookSet = false;
  int rows = kScreenRows;
  int cols = kScreenCols;
  int rowLeftOut = -1;  // the screen row the terminal last left out
  // What the program last asked to show, and what the terminal shows now (its rows from the
  // top, the screen's rows fitted to them).
  ConsoleFrame wanted;
  Cell shown[kCellCount];
  bool shownValid = false;
  std::string pendingOutput;  // the bytes of the update being put together
  TerminalUpdateObserver updateObserver = nullptr;
  int cursorVisibility = -1;  // 0 hidden, 1 normal, 2 very visible; -1 before any
  int cursorStyle = -1;       // as last sent with Ss (DECSCUSR), -1 before any
  bool tooSmall = false;
  bool tooSmallShown = false;
  // A write of the screen failed: the player may not see what the program asks.
  bool writeFailed = false;
  int suspendKey = -1;  // the terminal's suspend character; -1 when stops are not ours to make
  KeyDecoder keyDecoder;
  mbstate_t inputState{};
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
// The terminal's size may have changed; the program went on after a stop.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
int wakePipe[2] = {-1, -1};
// What the handlers write: on a fatal signal, on a stop and on going on after it.
char restoreBytes[256];
size_t restoreLength = 0;
char stopBytes[256];
size_t stopLength = 0;
char continueBytes[128];
size_t continueLength = 0;
termios fatalModes{};
volatile sig_atomic_t fatalModesValid = 0;
termios programModes{};
volatile sig_atomic_t programModesValid = 0;

constexpr int kClosingSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr int kNoticedSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};
struct sigaction previousClosing[std::size(kClosingSignals)];
struct sigaction previousFatal[std::size(kFatalSignals)];
struct sigaction previousNoticed[std::size(kNoticedSignals)];
struct sigaction stopAction {};

void Wake() {
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    const ssize_t written = write(wakePipe[1], &byte, 1);
    static_cast<void>(written);
  }
}

void WriteAllBytes(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

extern "C" void OnClosingSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGHUP) terminalGone = 1;
  keysClosed = 1;
  Wake();
  errno = savedErrno;
}

extern "C" void OnNoticedSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGCONT) continued = 1;
  resized = 1;
  Wake();
  errno = savedErrno;
}

// A stop (the suspend key, or SIGTSTP from outside): the terminal is given back as for the
// end of the run, the process stops, and once it goes on the terminal is taken again; the
// screen is drawn whole by the program, which the wake pipe tells. Async-signal-safe calls
// only; the program holds this signal back while it writes, so no sequence is cut.
extern "C" void OnStopSignal(int) {
  const int savedErrno = errno;
  if (!terminalGone) {
    WriteAllBytes(stopBytes, stopLength);
    if (fatalModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &fatalModes);
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &stopAction, nullptr);
  if (!terminalGone) {
    if (programModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
    WriteAllBytes(continueBytes, continueLength);
  }
  continued = 1;
  resized = 1;
  Wake();
  errno = savedErrno;
}

// Puts the terminal back with async-signal-safe calls only, then lets the signal take its
// earlier course (the default action, or a handler that was there before ours).
extern "C" void OnFatalSignal(int sig) {
  if (!terminalGone) {
    if (fatalModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &fatalModes);
    WriteAllBytes(restoreBytes, restoreLength);
  }
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &previousFatal[i], nullptr);
  raise(sig);
}

// Stops are the program's to make only where its starter let them stop it: a process started
// with SIGTSTP ignored (no job control) keeps ignoring it.
bool StopsAllowed() { return previousNoticed[2].sa_handler != SIG_IGN; }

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
  action.sa_handler = OnNoticedSignal;
  action.sa_flags = 0;
  sigaction(SIGWINCH, &action, &previousNoticed[0]);
  sigaction(SIGCONT, &action, &previousNoticed[1]);
  sigaction(SIGTSTP, nullptr, &previousNoticed[2]);
  stopAction = action;
  stopAction.sa_handler = OnStopSignal;
  if (StopsAllowed()) sigaction(SIGTSTP, &stopAction, nullptr);
}

void RemoveSignalHandlers() {
  for (size_t i = 0; i < std::size(kClosingSignals); ++i)
    sigaction(kClosingSignals[i], &previousClosing[i], nullptr);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &previousFatal[i], nullptr);
  for (size_t i = 0; i < std::size(kNoticedSignals); ++i)
    sigaction(kNoticedSignals[i], &previousNoticed[i], nullptr);
}

// Holds a stop back while the bytes of a screen or of the modes are on their way.
sigset_t HoldStops() {
  sigset_t stop;
  sigset_t before;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, &before);
  return before;
}

void ReleaseStops(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

bool WriteScreenBytes(const std::string& bytes) {
  if (bytes.empty()) return true;
  const sigset_t before = HoldStops();
  const bool written = WriteToTerminal(STDOUT_FILENO, bytes);
  ReleaseStops(before);
  return written;
}

// The modes the program asks of the terminal when it takes it (at the start and on going on
// after a stop), and what gives them back (on every way out): the program's own screen, and
// the mouse's reports where the description tells how to ask for them (XM: xterm's SGR
// reports, which reach any column). A mode asked for here is given back everywhere.
std::string TerminalModesOn() {
  std::string modes = Expand(Capability("smcup"));
  if (terminal.mouse) modes += Expand(Capability("XM"), 1);
  return modes;
}
std::string TerminalModesOff() {
  std::string modes;
  if (terminal.mouse) modes += Expand(Capability("XM"), 0);
  return modes + Expand(Capability("rmcup"));
}

// Copies the bytes into a handler's buffer; its length 0 when they do not fit.
void FillSignalBytes(char* buffer, size_t size, size_t& length, const std::string& bytes) {
  length = 0;
  if (bytes.size() > size) return;
  std::copy(bytes.begin(), bytes.end(), buffer);
  length = bytes.size();
}

// The bytes that the handlers write: on a fatal signal attributes off, the terminal's own
// cursor style, cursor on, keypad off and the modes given back; on a stop the same, and on a
// terminal without its own screen the cursor under the bottom row; going on, the modes again
// (the program then draws its screen).
void PrepareSignalBytes() {
  const sigset_t before = HoldStops();
  const std::string restore =
      Expand(Capability("sgr0")) + Expand(Capability("Se")) + Expand(Capability("cnorm"));
  FillSignalBytes(restoreBytes, sizeof restoreBytes, restoreLength,
                  restore + Expand(Capability("rmkx")) + TerminalModesOff() + "\r\n");
  std::string tail;
  if (Capability("rmcup") == nullptr)
    tail = Expand(Capability("cup"), terminal.rows - 1, 0) + "\r\n";
  FillSignalBytes(stopBytes, sizeof stopBytes, stopLength, restore + TerminalModesOff() + tail);
  FillSignalBytes(continueBytes, sizeof continueBytes, continueLength, TerminalModesOn());
  ReleaseStops(before);
}

// The terminal's size; terminfo's when the terminal does not say.
void ReadSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminal.rows = size.ws_row;
    terminal.cols = size.ws_col;
    return;
  }
  const int rows = tigetnum("lines");
  const int cols = tigetnum("cols");
  terminal.rows = rows > 0 ? rows : kScreenRows;
  terminal.cols = cols > 0 ? cols : kScreenCols;
}

bool SizeTooSmall() { return terminal.rows < kFewestShownRows || terminal.cols < kScreenCols; }

// DECSCUSR styles: the PC's blinking underline, and its blinking block for a tall cursor.
constexpr int kUnderlineStyle = 3;
constexpr int kBlockStyle = 1;

// The field editor's insert cursor starts half-way down the cell (line 4 of 0 to 7); the
// normal and overwrite cursor is the bottom two lines.
bool TallCursor() { return terminal.wanted.cursorStartLine <= 4; }

const char* VisibilityCapability(int visibility) {
  if (visibility == 0) return Capability("civis");
  if (visibility == 2) return Capability("cvvis");
  return Capability("cnorm");
}

void PlaceCursor(int rowLeftOut) {
  std::string& bytes = terminal.pendingOutput;
  const char* setStyle = Capability("Ss");
  int visibility = 0;
  if (terminal.wanted.cursorShown) visibility = setStyle == nullptr && TallCursor() ? 2 : 1;
  const bool visibilityChanges = visibility != terminal.cursorVisibility;
  // Hidden before it moves, shown once it is in place.
  if (visibilityChanges && visibility == 0) bytes += Expand(VisibilityCapability(0));
  const int style = TallCursor() ? kBlockStyle : kUnderlineStyle;
  if (setStyle != nullptr && visibility != 0 && style != terminal.cursorStyle) {
    bytes += Expand(setStyle, style);
    terminal.cursorStyle = style;
  }
  const int row = ShownRow(std::clamp(terminal.wanted.cursorRow, 1, kScreenRows) - 1, rowLeftOut);
  AppendCursorMove(bytes, std::min(row, terminal.rows - 1),
                   std::clamp(terminal.wanted.cursorCol, 1, kScreenCols) - 1);
  if (visibilityChanges && visibility != 0) bytes += Expand(VisibilityCapability(visibility));
  terminal.cursorVisibility = visibility;
}

bool Drawing() { return terminal.started && !keysClosed && !terminalGone; }

void NoteWrite(bool written) {
  if (written) return;
  terminal.writeFailed = true;
  terminal.shownValid = false;
}

void ShowTooSmall() {
  std::string bytes;
  AppendAttributeReset(bytes);
  bytes += Expand(Capability("clear"));
  const char* message[] = {"The window is too small.", "Please make it 80 x 24 or larger,",
                           "or press Escape to leave."};
  for (int i = 0; i < 3; ++i) {
    const int length = static_cast<int>(std::strlen(message[i]));
    const int row = std::clamp(terminal.rows / 2 - 1 + i, 0, std::max(terminal.rows - 1, 0));
    bytes += Expand(Capability("cup"), row, std::max(0, (terminal.cols - length) / 2));
    bytes.append(message[i], static_cast<size_t>(std::clamp(length, 0, terminal.cols)));
  }
  bytes += Expand(Capability("civis"));
  terminal.cursorVisibility = 0;
  terminal.tooSmallShown = true;
  ForgetTerminalOutputState();
  NoteWrite(WriteScreenBytes(bytes));
}

// Takes in what the signals said: a new size, or a return from a stop after which the
// terminal shows none of the program's screen and its cursor is the terminal's own again.
void AnswerSignals() {
  if (continued) {
    continued = 0;
    terminal.shownValid = false;
    terminal.cursorVisibility = -1;
    terminal.cursorStyle = -1;
  }
  if (!resized) return;
  resized = 0;
  const int rows = terminal.rows;
  const int cols = terminal.cols;
  ReadSize();
  if (rows == terminal.rows && cols == terminal.cols && terminal.shownValid) return;
  terminal.tooSmall = SizeTooSmall();
  terminal.tooSmallShown = false;
  terminal.shownValid = false;
  PrepareSignalBytes();
}

// Sends the cells that look different from what the terminal shows, in one write.
void Draw() {
  if (!Drawing()) return;
  AnswerSignals();
  if (terminal.tooSmall) {
    if (!terminal.tooSmallShown) ShowTooSmall();
    return;
  }
  const int cursorRow = terminal.wanted.cursorShown ? terminal.wanted.cursorRow : 0;
  const int rowLeftOut = RowLeftOut(terminal.wanted.cells, cursorRow, terminal.rows);
  terminal.rowLeftOut = rowLeftOut;
  Cell fitted[kCellCount];
  const Cell* view = terminal.wanted.cells;
  if (rowLeftOut >= 0) {
    FitRows(terminal.wanted.cells, rowLeftOut, fitted);
    view = fitted;
  }
  std::string& bytes = terminal.pendingOutput;
  bytes.clear();
  if (!terminal.shownValid) {
    SetTerminalOutputSize(terminal.rows, terminal.cols);
    ForgetTerminalOutputState();
  }
  AppendScreenUpdate(bytes, terminal.shown, view, !terminal.shownValid);
  terminal.shownValid = true;
  PlaceCursor(rowLeftOut);
  NoteWrite(WriteScreenBytes(bytes));
  if (terminal.updateObserver != nullptr) terminal.updateObserver(terminal.shown);
}

void DrawWhole() {
  terminal.shownValid = false;
  terminal.tooSmallShown = false;
  Draw();
}

// A failed write of the screen leaves the player answering what the terminal may not show:
// before another key is taken the screen is drawn whole again (unless an update since has
// done so), and the keys typed meanwhile are dropped; when that fails too, the keys end and
// the run winds down.
void MendFailedWrite() {
  terminal.writeFailed = false;
  terminal.keys.clear();
  terminal.keyDecoder.pending.clear();
  terminal.inputState = mbstate_t{};
  tcflush(STDIN_FILENO, TCIFLUSH);
  if (!terminal.shownValid) DrawWhole();
  if (terminal.writeFailed || !terminal.shownValid) keysClosed = 1;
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

constexpr char32_t kCtrlL = 12;

void QueueDecodedKeys(std::vector<Key>& decoded) {
  for (Key key : decoded) {
    // The mouse reports the terminal's row: under the row left out it shows the screen's next,
    // and the freed row at the bottom shows nothing.
    if (IsMouseKey(key)) {
      const int row = ScreenRowShownAt(key.row - 1, terminal.rowLeftOut) + 1;
      if (row > kScreenRows) continue;
      key.row = static_cast<uint8_t>(row);
    }
    if (!terminal.tooSmall) {
      terminal.keys.push_back(key);
    } else if (key == kKeyEscape) {
      // A terminal that cannot be made larger must still let the player go: the run winds
      // down as when the terminal goes away, and the bets placed are packed.
      keysClosed = 1;
    }
    // Any other key typed while the screen cannot be shown is dropped.
  }
  decoded.clear();
}

void Suspend() {
  if (!StopsAllowed()) return;
  raise(SIGTSTP);  // OnStopSignal gives the terminal back and takes it again
  AnswerSignals();
  DrawWhole();
}

// One character of the terminal's input, in the locale's character set.
void TakeCharacter(char32_t ch, std::vector<Key>& decoded) {
  if (ch == kCtrlL) {
    // The player's way to mend a screen that another program wrote over: draw it whole.
    DrawWhole();
    return;
  }
  if (terminal.suspendKey >= 0 && ch == static_cast<char32_t>(terminal.suspendKey) &&
      terminal.keyDecoder.pending.empty()) {
    Suspend();
    return;
  }
  FeedKeyInput(terminal.keyDecoder, ch, decoded);
  QueueDecodedKeys(decoded);
}

// Reads what the terminal has sent without waiting for more; false when nothing was there.
bool ReadWaitingInput() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0 || !(input.revents & POLLIN)) {
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) terminalGone = 1;
    return false;
  }
  char bytes[256];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count <= 0) {
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) terminalGone = 1;
    return false;
  }
  std::vector<Key> decoded;
  for (ssize_t i = 0; i < count && !keysClosed; ++i) {
    wchar_t ch = 0;
    const size_t used = std::mbrtowc(&ch, bytes + i, 1, &terminal.inputState);
    if (used == static_cast<size_t>(-2)) continue;  // a character of several bytes, begun
    if (used == static_cast<size_t>(-1)) {
      terminal.inputState = mbstate_t{};  // not a character of the set: dropped
      continue;
    }
    TakeCharacter(static_cast<char32_t>(ch), decoded);
  }
  return true;
}

void TerminalPresent(const Cell* cells, int cursorRow, int cursorCol, bool cursorShown,
                     int cursorStartLine) {
  KeepConsoleFrame(terminal.wanted, cells, cursorRow, cursorCol, cursorShown, cursorStartLine);
  Draw();
}

// A new size or a return from a stop is drawn at once, whatever the program waits for.
void AnswerTerminalEvents() {
  if (!resized && !continued) return;
  if (!Drawing()) {
    AnswerSignals();
    return;
  }
  Draw();
}

bool TerminalReadKey(Key& key, bool wait) {
  for (;;) {
    if (!terminal.started || terminalGone) keysClosed = 1;
    AnswerTerminalEvents();
    if (terminal.writeFailed && Drawing()) MendFailedWrite();
    if (TakeWaitingKey(terminal.keys, keysClosed != 0, key)) return true;
    if (ReadWaitingInput()) continue;
    if (terminalGone) continue;
    // Nothing more to read: the start of an escape sequence waits a moment for its rest.
    const int delay = KeyInputDelay(terminal.keyDecoder);
    if (delay > 0) {
      if (!WaitForInput(delay)) {
        std::vector<Key> decoded;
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
  if (!Drawing()) return;
  const char* sound = Capability("bel");
  WriteScreenBytes(sound != nullptr ? Expand(sound) : std::string("\a"));
}

// Waits the milliseconds, answering a new size or a return from a stop meanwhile.
void TerminalPause(int milliseconds) {
  if (!Drawing()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd wake{wakePipe[0], POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(left.count())) > 0) DrainWakePipe();
    AnswerTerminalEvents();
  }
}

bool TerminalKeysEnded() { return !terminal.started || keysClosed || terminalGone; }

const ConsoleBackend kTerminalBackend{TerminalPresent, TerminalReadKey,   TerminalBeep,
                                      TerminalPause,   TerminalKeysEnded, AnswerTerminalEvents};

void StopAtExit() { StopTerminalConsole(); }

// A start given up once the signals and the wake pipe are set: both are given back, and the
// terminal type is named on standard error with what is wrong with it; false.
bool AbandonStart(const char* what) {
  RemoveSignalHandlers();
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
  fatalModesValid = 0;
  const char* name = std::getenv("TERM");
  std::fprintf(stderr, "The terminal type '%s' %s.\n", name ? name : "", what);
  return false;
}

// Raw, so that Ctrl-C, Ctrl-Q, Ctrl-S, Ctrl-V and the suspend key reach the program as keys;
// no echo, a carriage return as it is typed; the output's own settings stay.
termios ProgramModes(const termios& saved) {
  termios modes = saved;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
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
  resized = 0;
  continued = 0;
  InstallSignalHandlers();

  int setupError = 0;
  if (cur_term != nullptr) del_curterm(cur_term);
  if (setupterm(nullptr, STDOUT_FILENO, &setupError) != 0) return AbandonStart("is not known");
  // A full screen needs a terminal that can place the cursor and clear (not "dumb").
  if (Capability("cup") == nullptr || Capability("clear") == nullptr) {
    del_curterm(cur_term);
    return AbandonStart("cannot place the cursor");
  }
  const sigset_t before = HoldStops();
  if (terminal.haveSavedModes) {
    programModes = ProgramModes(terminal.savedModes);
    programModesValid = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &programModes);
    const cc_t suspend = terminal.savedModes.c_cc[VSUSP];
    terminal.suspendKey = suspend != _POSIX_VDISABLE && StopsAllowed() ? suspend : -1;
  }
  ReadSize();
  LoadTerminalOutput(terminal.rows, terminal.cols);
  terminal.started = true;
  terminal.mouse = Capability("XM") != nullptr;
  PrepareSignalBytes();
  WriteToTerminal(STDOUT_FILENO, TerminalModesOn());
  ReleaseStops(before);
  terminal.keyDecoder = KeyDecoder{};
  terminal.keyDecoder.loneEscapeDelayMs = LoneEscapeDelay(std::getenv("ESCDELAY"));
  terminal.inputState = mbstate_t{};
  terminal.keys.clear();
  terminal.cursorStyle = -1;
  terminal.cursorVisibility = -1;
  terminal.shownValid = false;
  terminal.writeFailed = false;
  terminal.tooSmall = SizeTooSmall();
  terminal.tooSmallShown = false;
  if (terminal.tooSmall) ShowTooSmall();
  if (!terminal.exitHookSet) {
    std::atexit(StopAtExit);
    terminal.exitHookSet = true;
  }
  InstallConsoleBackend(&kTerminalBackend);
  return true;
}

namespace {

// The last screen's rows from the first to the last that shows something, in their colours
// and reset after: the closing screen says what to upload, and a terminal with an alternate
// screen would take it away when the program ends. Built while the terminal description is
// still at hand. A window too small to show the screen never saw it, nor did a terminal whose
// keys a signal closed (nothing is drawn after that): the program's last screen is printed then.
bool LastScreenUnseen() { return terminal.tooSmall || keysClosed || !terminal.shownValid; }

// A terminal without an alternate screen keeps the last screen where it is, and the shell's
// prompt comes where the cursor is left: at the start of the row under the last one that
// shows something, so that nothing scrolls away. When that last row is the terminal's bottom
// row, the screen moves up one row now so that the prompt covers nothing.
std::string CursorUnderTheLastScreen() {
  const int row = PartShowing(terminal.shown).lastRow + 1;
  const char* move = Capability("cup");
  if (row < terminal.rows) return Expand(move, row, 0);
  return Expand(move, terminal.rows - 1, 0) + "\n";
}

std::string LastScreenText() {
  const Cell* last = LastScreenUnseen() ? terminal.wanted.cells : terminal.shown;
  const ShowingPart part = PartShowing(last);
  const std::string reset = Expand(Capability("sgr0"));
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
  const sigset_t before = HoldStops();
  if (terminalGone) {
    // Nothing may be written; only the line modes are put back.
    if (terminal.haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.savedModes);
  } else {
    // Without an alternate screen the last screen stays where it is, unless it was never shown.
    const bool alternateScreen = Capability("smcup") != nullptr;
    const std::string lastScreen = alternateScreen || LastScreenUnseen() ? LastScreenText() : "";
    std::string bytes;
    AppendAttributeReset(bytes);
    // The terminal's own cursor style back, when the program changed it, and its cursor.
    if (terminal.cursorStyle != -1) bytes += Expand(Capability("Se"));
    if (terminal.cursorVisibility != 1) bytes += Expand(Capability("cnorm"));
    bytes += TerminalModesOff();
    WriteToTerminal(STDOUT_FILENO, bytes);
    if (terminal.haveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &terminal.savedModes);
    if (!alternateScreen && lastScreen.empty())
      WriteToTerminal(STDOUT_FILENO, CursorUnderTheLastScreen());
    WriteToTerminal(STDOUT_FILENO, lastScreen);
  }
  programModesValid = 0;
  RemoveSignalHandlers();
  ReleaseStops(before);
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
