// The terminal backend run in a child process on a pseudo-terminal: what it sends, how keys
// arrive, and how it behaves when the terminal goes away.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/terminal_console.h"
#include "services/child_program.h"
#include "services/screen.h"
#include "support/comma_locale.h"
#include "support/cursor_motion.h"
#include "support/temp_dir.h"
#include "testing/headless_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// The child reports through a pipe, one line per report, and waits on another for the go.
int reportFd = -1;
int goFd = -1;

void WaitForGo() {
  char ch = 0;
  if (read(goFd, &ch, 1) != 1) _exit(3);
}

void Report(const std::string& text) {
  const std::string line = text + "\n";
  const ssize_t written = write(reportFd, line.data(), line.size());
  static_cast<void>(written);
}

std::string KeyText(const std::string& bytes) {
  std::string text;
  for (unsigned char ch : bytes) text += std::to_string(ch) + ".";
  return text;
}

// A key as the reports write it: an ordinary key as its code, an extended key as 0 and its
// scan code.
std::string KeyText(Key key) {
  if (!IsExtendedKey(key)) return std::to_string(static_cast<unsigned char>(key.character)) + ".";
  return "0." + std::to_string(static_cast<int>(key.scan)) + ".";
}

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  int reports = -1;
  int go = -1;
  std::string output;
};

// Starts body in a child on a fresh 80 x 25 pseudo-terminal (or of the rows and columns given)
// with the given locale and terminal type.
PtyChild StartChild(void (*body)(), const char* locale, const char* term = "tmux-256color",
                    int rows = 25, int cols = 80) {
  int pipeFds[2];
  int goFds[2];
  if (pipe(pipeFds) != 0 || pipe(goFds) != 0) std::abort();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  PtyChild child;
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    close(pipeFds[0]);
    close(goFds[1]);
    reportFd = pipeFds[1];
    goFd = goFds[0];
    setenv("TERM", term, 1);
    setenv("LC_ALL", locale, 1);
    unsetenv("LANG");
    body();
    _exit(0);
  }
  close(pipeFds[1]);
  close(goFds[0]);
  child.reports = pipeFds[0];
  child.go = goFds[1];
  return child;
}

void ReadOutput(PtyChild& child) {
  char bytes[4096];
  const ssize_t count = read(child.master, bytes, sizeof bytes);
  if (count > 0) child.output.append(bytes, static_cast<size_t>(count));
}

// Collects the terminal's output until the child's next report (or 5 s); the output written
// before the report is all in child.output when this returns.
std::string NextReport(PtyChild& child) {
  std::string line;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    pollfd fds[2] = {{child.master, POLLIN, 0}, {child.reports, POLLIN, 0}};
    if (poll(fds, 2, 100) <= 0) continue;
    if (fds[0].revents & POLLIN) ReadOutput(child);
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char ch = 0;
      if (read(child.reports, &ch, 1) != 1) return "(no report)";
      if (ch != '\n') {
        line += ch;
        continue;
      }
      pollfd rest{child.master, POLLIN, 0};
      while (poll(&rest, 1, 0) > 0 && (rest.revents & POLLIN)) ReadOutput(child);
      return line;
    }
  }
  return "(timed out)";
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void Go(const PtyChild& child) { ASSERT_EQ(write(child.go, "g", 1), 1); }

void SendKeys(const PtyChild& child, const std::string& bytes) {
  ASSERT_EQ(write(child.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Waits for the child to end; gives its wait status.
int Finish(PtyChild& child) {
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (waitpid(child.pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
    if (child.master >= 0) {
      pollfd fd{child.master, POLLIN, 0};
      if (poll(&fd, 1, 20) > 0 && (fd.revents & POLLIN)) ReadOutput(child);
    } else {
      usleep(20000);
    }
  }
  if (child.master >= 0) {
    // What the child wrote last may still be on its way.
    pollfd fd{child.master, POLLIN, 0};
    while (poll(&fd, 1, 100) > 0 && (fd.revents & POLLIN)) {
      const size_t before = child.output.size();
      ReadOutput(child);
      if (child.output.size() == before) break;
    }
    close(child.master);
  }
  close(child.reports);
  close(child.go);
  return status;
}

void DrawBusyScreen() {
  SetColour(14, 1);
  ClearScreen();
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text;
    for (int col = 1; col <= kScreenCols; ++col)
      text += static_cast<char>(row % 3 == 0 ? 0xC4 : 'A' + (row + col) % 26);
    WriteAt(text, row, 1, static_cast<uint8_t>(MakeAttr(row % 16, row % 8)));
  }
}

void DrawAndChangeOneCell() {
  Report("ready");
  WaitForGo();
  if (!StartTerminalConsole()) _exit(2);
  DrawBusyScreen();
  PresentScreen();
  Report("full");
  WaitForGo();
  WriteAt("\xAB", 12, 40, 0x1E);
  PresentScreen();
  Report("one");
  WaitForGo();
  PresentScreen();
  Report("same");
  WaitForGo();
  StopTerminalConsole();
}

TEST(TerminalConsole, SendsOnlyTheCellsThatChanged) {
  PtyChild child = StartChild(DrawAndChangeOneCell, "C");
  ASSERT_EQ(NextReport(child), "ready");
  size_t mark = child.output.size();
  Go(child);
  ASSERT_EQ(NextReport(child), "full");
  // From the terminal's set-up through the clearing to the last cell.
  const size_t fullDraw = child.output.size() - mark;
  EXPECT_EQ(CountOf(child.output.substr(mark), "\x1b[J"), 1u) << "tmux-256color's clear once";
  mark = child.output.size();
  Go(child);
  ASSERT_EQ(NextReport(child), "one");
  const std::string oneCell = child.output.substr(mark);
  mark = child.output.size();
  Go(child);
  ASSERT_EQ(NextReport(child), "same");
  const size_t unchanged = child.output.size() - mark;
  Go(child);
  const int status = Finish(child);

  std::cout << "bytes sent: full draw " << fullDraw << ", one cell " << oneCell.size()
            << ", nothing changed " << unchanged << "\n";

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(fullDraw, 2000u);
  // Moving there (8 bytes), the foreground on the background set already (5), the glyph (2)
  // and the cursor home (3); nothing resets the colours after the update.
  EXPECT_LE(oneCell.size(), 18u);
  // The half sign in UTF-8, although the locale named no UTF-8 character set.
  EXPECT_NE(oneCell.find("\xC2\xBD"), std::string::npos);
  EXPECT_EQ(unchanged, 0u);
}

void ReadKeysAndReport() {
  if (!StartTerminalConsole()) _exit(2);
  Report("started");
  for (;;) {
    const Key key = WaitKey();
    Report(KeyText(key));
    if (key == CharacterKey('q')) break;
  }
  StopTerminalConsole();
}

TEST(TerminalConsole, KeysArriveInTheConsolesCodes) {
  PtyChild child = StartChild(ReadKeysAndReport, "C.UTF-8");
  ASSERT_EQ(NextReport(child), "started");
  struct Case {
    std::string bytes;
    std::string key;
  };
  // Alt+d and an unknown sequence give no key at all: the key after them is the next report.
  const Case cases[] = {
      {"\r", "13."},
      {"\x7f", "8."},
      {"\x03", "3."},
      {"\x11", "17."},
      {"\x13", "19."},
      {"\x1bOA", "0.72."},
      {"\x1bOB", "0.80."},
      {"\x1b[1;5D", "0.115."},
      {"\x1b[1;5C", "0.116."},
      {"\x1b[1;5F", "0.117."},
      {"\x1b[3~", "0.83."},
      {"\xC2\xBD", "171."},
      {"\x1b[1~", "0.71."},
      {"\x1b[4~", "0.79."},
      {"\x1b"
       "d"
       "z",
       "122."},
      {"\x1b[99~z", "122."},
      {"\x1b[1~\x1b[4~", "0.71."},
      {"", "0.79."},
  };
  for (const Case& c : cases) {
    SendKeys(child, c.bytes);
    EXPECT_EQ(NextReport(child), c.key) << KeyText(c.bytes);
  }
  // A sequence that arrives in two reads, a few milliseconds apart.
  SendKeys(child, "\x1b[");
  usleep(10000);
  SendKeys(child, "1;5D");
  EXPECT_EQ(NextReport(child), "0.115.");
  const auto sent = Clock::now();
  SendKeys(child, "\x1b");
  EXPECT_EQ(NextReport(child), "27.");
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
  EXPECT_LT(waited, 200) << "a lone Escape took " << waited << " ms";
  SendKeys(child, "q");
  EXPECT_EQ(NextReport(child), "113.");
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The terminal is given back: the terminal's own screen returns at the end.
  EXPECT_NE(child.output.rfind("\x1b[?1049l"), std::string::npos);
}

void DrawAndReadKeys() {
  if (!StartTerminalConsole()) _exit(2);
  DrawBusyScreen();
  PresentScreen();
  Report("drawn");
  Report(KeyText(WaitKey()));
  StopTerminalConsole();
}

TEST(TerminalConsole, CtrlLDrawsTheWholeScreenAgainAndIsNoKey) {
  struct Case {
    const char* term;
    std::string clear;
  };
  for (const Case& c :
       {Case{"tmux-256color", "\x1b[H\x1b[J"}, Case{"xterm-256color", "\x1b[H\x1b[2J"}}) {
    SCOPED_TRACE(c.term);
    PtyChild child = StartChild(DrawAndReadKeys, "C.UTF-8", c.term);
    ASSERT_EQ(NextReport(child), "drawn");
    const size_t mark = child.output.size();
    SendKeys(child, "\x0c");
    SendKeys(child, "q");
    EXPECT_EQ(NextReport(child), "113.");
    const std::string redraw = child.output.substr(mark);
    // One clear, which leaves the cursor at the top left, and every cell again.
    EXPECT_EQ(CountOf(redraw, c.clear), 1u);
    EXPECT_EQ(redraw.find(c.clear + "\x1b[H"), std::string::npos);
    EXPECT_GT(redraw.size(), 2000u);
    const int status = Finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

void ReportThreeKeys() {
  if (!StartTerminalConsole()) _exit(2);
  Report("started");
  std::string keys;
  for (int i = 0; i < 3; ++i) keys += KeyText(WaitKey());
  Print("No Bets Made");
  PresentScreen();
  StopTerminalConsole();
  Report(keys);
}

TEST(TerminalConsole, EscapeLeavesAWindowTooSmallToBeShown) {
  PtyChild child = StartChild(ReportThreeKeys, "C.UTF-8", "tmux-256color", 23);
  ASSERT_EQ(NextReport(child), "started");
  // Typed keys are dropped; Escape closes the keys, and every later read is Escape at once.
  SendKeys(child, "ab\r");
  SendKeys(child, "\x1b");
  EXPECT_EQ(NextReport(child), "27.27.27.");
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(child.output.find("or press Escape to leave."), std::string::npos);
  // The last screen, never shown, is printed once the terminal is given back.
  EXPECT_NE(child.output.find("No Bets Made"), std::string::npos);
}

void WindDownAfterTheEnd() {
  if (!StartTerminalConsole()) _exit(2);
  Report("started");
  std::string keys;
  for (int i = 0; i < 3; ++i) keys += KeyText(WaitKey());
  Print("drawn after the end");
  PresentScreen();
  Beep();
  StopTerminalConsole();
  Report(keys);
}

TEST(TerminalConsole, HangUpAndTermLetTheRunWindDownWithEscapes) {
  for (const int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig == SIGHUP ? "hang-up" : "SIGTERM");
    PtyChild child = StartChild(WindDownAfterTheEnd, "C.UTF-8");
    ASSERT_EQ(NextReport(child), "started");
    const size_t mark = child.output.size();
    if (sig == SIGHUP) {
      close(child.master);
      child.master = -1;
    } else {
      kill(child.pid, SIGTERM);
    }
    EXPECT_EQ(NextReport(child), "27.27.27.");
    const int status = Finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Nothing is drawn after the end; once the terminal is given back, the program's last
    // screen is printed where the terminal is still there (SIGTERM), so the player learns what
    // to upload.
    const size_t printed = child.output.find("drawn after the end", mark);
    if (sig == SIGHUP) {
      EXPECT_EQ(printed, std::string::npos);
    } else {
      ASSERT_NE(printed, std::string::npos);
      EXPECT_GT(printed, child.output.rfind("\x1b[?1049l"));  // after the screen is left
    }
  }
}

void CrashAfterStart() {
  if (!StartTerminalConsole()) _exit(2);
  Report("started");
  WaitKey();
  std::abort();
}

TEST(TerminalConsole, FatalSignalGivesTheTerminalBackAndStillEndsTheProgram) {
  PtyChild child = StartChild(CrashAfterStart, "C.UTF-8");
  ASSERT_EQ(NextReport(child), "started");
  const size_t mark = child.output.size();
  SendKeys(child, "x");
  const int status = Finish(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  EXPECT_NE(child.output.find("\x1b[?1049l", mark), std::string::npos);
}

}  // namespace

namespace {

void EndOnAClosingScreen() {
  if (!StartTerminalConsole()) _exit(2);
  SetColour(14, 0);
  ClearScreen();
  WriteAt("Upload 'WGR_xxx.UP' To The BBS", 14, 17, 0x0C);
  WriteAt("1\xAB", 15, 1, 0x07);
  WriteAt(" on blue ", 17, 3, 0x1F);
  PresentScreen();
  StopTerminalConsole();
}

// The text with the terminal's control sequences, shifts and carriage returns taken out.
std::string WithoutEscapes(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\x0e' || bytes[i] == '\x0f') continue;
    if (bytes[i] != '\x1b') {
      text += bytes[i];
      continue;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else {
      i += bytes[i + 1] == '(' ? 2 : 1;
    }
  }
  return text;
}

}  // namespace

TEST(TerminalConsole, TheLastScreenStaysInItsColoursAfterTheAlternateScreenIsLeft) {
  PtyChild child = StartChild(EndOnAClosingScreen, "C.UTF-8");
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const size_t left = child.output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  const std::string after = child.output.substr(left + 8);
  // tmux-256color: sgr0 is ESC [ m SI; its reset joins light red (colour 9) and the black or
  // blue background in one SGR, and its SI follows.
  const std::string reset = "\x1b[m\x0f";
  EXPECT_NE(after.find("\x1b[0;91;40m\x0fUpload 'WGR_xxx.UP' To The BBS" + reset + "\r\n"),
            std::string::npos);
  EXPECT_NE(after.find("\x1b[0;97;44m\x0f on blue " + reset + "\r\n"), std::string::npos);
  // From the first to the last row that shows something, the empty row between them kept.
  EXPECT_EQ(WithoutEscapes(after), std::string(16, ' ') + "Upload 'WGR_xxx.UP' To The BBS\n" +
                                       "1\xC2\xBD\n\n   on blue \n");
  EXPECT_EQ(after.substr(after.size() - reset.size() - 2), reset + "\r\n");
}

namespace {

void EndWithTheBottomRowShown() {
  if (!StartTerminalConsole()) _exit(2);
  ClearScreen();
  WriteAt("Press [Any Key] To Continue", 25, 27, 0x07);
  PresentScreen();
  StopTerminalConsole();
}

}  // namespace

TEST(TerminalConsole, WithoutAnAlternateScreenThePromptComesUnderTheLastScreen) {
  // TERM=linux has no alternate screen: the last screen stays, and the cursor is left at the
  // start of the row under its last text (cup is ESC [ row ; col H there), not on the bottom
  // row, where the prompt's line end would move the whole screen up. Text on the bottom row
  // is kept by moving up one row at once.
  const struct {
    const char* name;
    void (*body)();
    std::string text;
    std::string lastMove;
    std::string after;  // what follows it, carriage returns left out
  } cases[] = {
      {"closing screen, text down to row 17", EndOnAClosingScreen, "Upload 'WGR_xxx.UP'",
       "\x1b[18;1H", ""},
      {"text on the bottom row", EndWithTheBottomRowShown, "Press [Any Key]", "\x1b[25;1H", "\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child = StartChild(c.body, "C.UTF-8", "linux");
    const int status = Finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const size_t move = child.output.rfind("\x1b[");
    ASSERT_NE(move, std::string::npos);
    EXPECT_EQ(child.output.substr(move, c.lastMove.size()), c.lastMove);
    std::string after = child.output.substr(move + c.lastMove.size());
    std::erase(after, '\r');
    EXPECT_EQ(after, c.after);
    // Drawn once: the screen is not printed again after the end.
    EXPECT_NE(child.output.find(c.text), std::string::npos);
    EXPECT_EQ(child.output.find(c.text), child.output.rfind(c.text));
  }
}

namespace {

void ToggleTheCursorShape() {
  if (!StartTerminalConsole()) _exit(2);
  ShowCursor(true);
  SetCursorShape(6, 7);  // overwrite: the bottom two lines
  PresentScreen();
  Report("overwrite");
  WaitForGo();
  SetCursorShape(4, 7);  // insert: the lower half
  PresentScreen();
  Report("insert");
  WaitForGo();
  SetCursorShape(6, 7);
  PresentScreen();
  Report("overwrite again");
  WaitForGo();
  StopTerminalConsole();
}

struct ShapeBytes {
  std::string overwrite, insert, overwriteAgain, atExit;
};

ShapeBytes CursorShapeBytes(const char* term) {
  ShapeBytes bytes;
  PtyChild child = StartChild(ToggleTheCursorShape, "C.UTF-8", term);
  size_t mark = child.output.size();
  auto take = [&](std::string& into) {
    into = child.output.substr(mark);
    mark = child.output.size();
  };
  EXPECT_EQ(NextReport(child), "overwrite");
  take(bytes.overwrite);
  Go(child);
  EXPECT_EQ(NextReport(child), "insert");
  take(bytes.insert);
  Go(child);
  EXPECT_EQ(NextReport(child), "overwrite again");
  take(bytes.overwriteAgain);
  Go(child);
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  take(bytes.atExit);
  return bytes;
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char ch : bytes)
    text += ch == 0x1b ? std::string("\\E") : std::string(1, static_cast<char>(ch));
  return text;
}

}  // namespace

TEST(TerminalConsole, InsertAndOverwriteCursorsDifferWithTheCursorStyleCapability) {
  // tmux-256color has Ss (DECSCUSR) and Se.
  const ShapeBytes bytes = CursorShapeBytes("tmux-256color");
  std::cout << "Insert on: " << Printable(bytes.insert)
            << "  Insert off: " << Printable(bytes.overwriteAgain) << "\n";
  EXPECT_NE(bytes.overwrite.find("\x1b[3 q"), std::string::npos);  // blinking underline
  EXPECT_EQ(bytes.insert, "\x1b[1 q");                             // blinking block
  EXPECT_EQ(bytes.overwriteAgain, "\x1b[3 q");
  EXPECT_NE(bytes.atExit.find("\x1b[2 q"), std::string::npos);  // the terminal's own (Se)
}

TEST(TerminalConsole, InsertAndOverwriteCursorsDifferWithCursorVisibilityElsewhere) {
  // screen has no Ss: very visible (cvvis) for insert, normal (cnorm) for overwrite.
  const ShapeBytes bytes = CursorShapeBytes("screen");
  std::cout << "Insert on: " << Printable(bytes.insert)
            << "  Insert off: " << Printable(bytes.overwriteAgain) << "\n";
  EXPECT_EQ(bytes.insert, "\x1b[34l");
  EXPECT_EQ(bytes.overwriteAgain, "\x1b[34h\x1b[?25h");
  EXPECT_EQ((bytes.overwrite + bytes.insert + bytes.atExit).find(" q"), std::string::npos);
}

namespace {

void ReportTheLocale() {
  if (!StartTerminalConsole()) _exit(2);
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::string characters = std::setlocale(LC_CTYPE, nullptr);
  StopTerminalConsole();
  Report(numeric + " " + characters);
}

}  // namespace

TEST(TerminalConsole, OnlyTheCharacterSetIsTakenFromTheEnvironment) {
  TempDir folder;
  if (!MakeCommaLocale(folder.path)) GTEST_SKIP() << "localedef cannot make " << kCommaLocale;
  setenv("LOCPATH", folder.path.c_str(), 1);
  PtyChild child = StartChild(ReportTheLocale, kCommaLocale);
  unsetenv("LOCPATH");
  EXPECT_EQ(NextReport(child), std::string("C ") + kCommaLocale);
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

namespace {

void DrawGlyphsOfEverySet() {
  if (!StartTerminalConsole()) _exit(2);
  ClearScreen();
  WriteAt("\xAB\xF1\x18\xC4\xB3\xDA\xB1", 5, 10, 0x07);  // ½ ± ↑ ─ │ ┌ ▒
  PresentScreen();
  StopTerminalConsole();
  Report("drawn");
}

void StartAndReport() { Report(StartTerminalConsole() ? "started" : "refused"); }

}  // namespace

TEST(TerminalConsole, ATerminalOfAnotherCharacterSetGetsItsOwnBytesAndStandIns) {
  // ½ ± ↑ ─ │ ┌ ▒ in each set's own bytes where it has them, one ASCII cell each where it does
  // not: a half is "h" (never the "?" that would make 44 and 44½ look alike), the plus-minus
  // sign "+"; never UTF-8.
  const struct {
    const char* source;
    const char* charmap;
    const char* locale;
    std::string shown;
  } cases[] = {
      {"de_DE", "ISO-8859-1", kLatin1Locale, "\xBD\xB1^-|+#"},
      {"de_DE", "ISO-8859-15", "de_DE.ISO-8859-15", "h\xB1^-|+#"},
      {"ru_RU", "KOI8-R", "ru_RU.KOI8-R", "h+^\x80\x81\x82\x91"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    TempDir folder;
    if (!MakeLocaleIn(folder.path, c.source, c.charmap, c.locale))
      GTEST_SKIP() << "localedef cannot make " << c.locale;
    setenv("LOCPATH", folder.path.c_str(), 1);
    PtyChild child = StartChild(DrawGlyphsOfEverySet, c.locale);
    unsetenv("LOCPATH");
    EXPECT_EQ(NextReport(child), "drawn");
    const int status = Finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(child.output.find(c.shown), std::string::npos);
    EXPECT_EQ(child.output.find("\xC2"), std::string::npos);
    EXPECT_EQ(child.output.find("\xE2"), std::string::npos);
  }
}

TEST(TerminalConsole, ATerminalThatCannotPlaceTheCursorIsRefused) {
  PtyChild child = StartChild(StartAndReport, "C.UTF-8", "dumb");
  EXPECT_EQ(NextReport(child), "refused");
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(child.output.find("The terminal type 'dumb' cannot place the cursor."),
            std::string::npos);
}

namespace {

// A small terminal that understands what the backend sends for TERM=tmux-256color and
// xterm-256color: cursor motions, erasing (in the colour set, with background colour erase),
// repeating, SGR colours and UTF-8 text. It shows whether the bytes draw the screen.
struct EmulatedCell {
  char32_t glyph = U' ';
  int fg = -1;
  int bg = -1;
  bool blink = false;
};

struct Emulator {
  EmulatedCell cells[25][80];
  int row = 0;
  int col = 0;
  bool wrapPending = false;
  bool backColourErase = false;
  EmulatedCell pen;
  char32_t lastGlyph = 0;  // 0 after anything but a graphic character

  EmulatedCell Erased() const {
    EmulatedCell cell;
    if (backColourErase) cell.bg = pen.bg;
    return cell;
  }

  void Sgr(const std::vector<int>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      const int p = params[i];
      if (p == 0) {
        pen = EmulatedCell{};
      } else if (p == 5) {
        pen.blink = true;
      } else if (p >= 30 && p <= 37) {
        pen.fg = p - 30;
      } else if (p >= 90 && p <= 97) {
        pen.fg = p - 90 + 8;
      } else if (p >= 40 && p <= 47) {
        pen.bg = p - 40;
      } else if (p == 39) {
        pen.fg = -1;
      } else if (p == 49) {
        pen.bg = -1;
      } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
        (p == 38 ? pen.fg : pen.bg) = params[i + 2];
        i += 2;
      }
    }
  }

  void Control(char final, const std::vector<int>& params) {
    const int first = params.empty() ? 0 : params[0];
    const int count = std::max(first, 1);
    if (final == 'b') {
      for (int i = 0; i < count && lastGlyph != 0; ++i) Put(lastGlyph);
      return;
    }
    lastGlyph = 0;
    if (final == 'm') {
      Sgr(params.empty() ? std::vector<int>{0} : params);
      return;
    }
    wrapPending = false;
    if (MoveCursor(final, params, 25, 80, row, col)) return;
    switch (final) {
      case 'J':
        for (int r = row; r < 25; ++r)
          for (int c = (r == row ? col : 0); c < 80; ++c) cells[r][c] = Erased();
        break;
      case 'K':
        for (int c = col; c < 80; ++c) cells[row][c] = Erased();
        break;
      case 'X':
        for (int c = col; c < std::min(80, col + count); ++c) cells[row][c] = Erased();
        break;
      default: break;
    }
  }

  void Put(char32_t glyph) {
    if (wrapPending) {
      wrapPending = false;
      col = 0;
      if (row < 24) ++row;
    }
    EmulatedCell cell = pen;
    cell.glyph = glyph;
    lastGlyph = glyph;
    cells[row][col] = cell;
    if (col == 79) {
      wrapPending = true;
    } else {
      ++col;
    }
  }

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto ch = static_cast<unsigned char>(bytes[i]);
      if (ch == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        i += 2;
        bool privateMode = false;
        std::vector<int> params;
        int value = -1;
        for (; i < bytes.size(); ++i) {
          const char c = bytes[i];
          if (c == '?' || c == '>') {
            privateMode = true;
          } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
          } else if (c == ';') {
            params.push_back(std::max(value, 0));
            value = -1;
          } else if (c >= 0x20 && c <= 0x2F) {
            privateMode = true;  // an intermediate byte (the cursor style's "SP q"): not ours
          } else {
            if (value >= 0) params.push_back(value);
            if (!privateMode) Control(c, params);
            break;
          }
        }
      } else if (ch == 0x1b) {
        lastGlyph = 0;
        ++i;  // ESC and one character (charset choices, keypad modes)
        if (i < bytes.size() && (bytes[i] == '(' || bytes[i] == ')')) ++i;
      } else if (ch == '\r') {
        lastGlyph = 0;
        col = 0;
        wrapPending = false;
      } else if (ch == '\b') {
        lastGlyph = 0;
        if (col > 0) --col;
        wrapPending = false;
      } else if (ch < 0x20) {
        lastGlyph = 0;  // SI, SO, bell: nothing on the screen
      } else if (ch < 0x80) {
        Put(ch);
      } else {
        const int extra = ch >= 0xF0 ? 3 : ch >= 0xE0 ? 2 : 1;
        char32_t glyph = ch & (0x3F >> extra);
        for (int k = 0; k < extra && i + 1 < bytes.size(); ++k)
          glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F);
        Put(glyph);
      }
    }
  }
};

int TerminalColour(int dosColour) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[dosColour & 7] + (dosColour & 8);
}

// The differences between what the emulated terminal shows and the console's cells, in the
// top rows given; a blank shows only its background.
int Mismatches(const Emulator& screen, const std::vector<Cell>& cells, std::string& first,
               int rows = 25) {
  int count = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      const Cell cell = cells[static_cast<size_t>(r * 80 + c)];
      const EmulatedCell& shown = screen.cells[r][c];
      const char32_t glyph = Cp437ToUnicode(cell.ch);
      const bool blank = glyph == U' ' || glyph == 0xA0;
      bool same = shown.bg == TerminalColour((cell.attr >> 4) & 7);
      if (blank) {
        same = same && (shown.glyph == U' ' || shown.glyph == 0xA0);
      } else {
        same = same && shown.glyph == glyph && shown.fg == TerminalColour(cell.attr & 15) &&
               shown.blink == ((cell.attr & 128) != 0);
      }
      if (!same && count++ == 0)
        first = "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
    }
  }
  return count;
}

std::vector<Cell> ScreenCells() {
  std::vector<Cell> cells;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) cells.push_back(CellAt(row, col));
  return cells;
}

// The window of a child program: nine rows of 69 columns at row 7, column 6, yellow on blue.
constexpr uint8_t kWindowAttr = 0x1E;

void WriteWindowLine(int row, const std::string& text) {
  WriteAt(std::string(69, ' '), row, 6, kWindowAttr);
  WriteAt(text, row, 6, kWindowAttr);
}

std::string ArchiveLine(int n) {
  static const char* const kNames[] = {"KAVEL.DAT", "CARD.014",   "GAMESTAT.014",  "XSTRAIT.014",
                                       "TEAMS.DAT", "SERIES.001", "SPSTAT2024.DAT"};
  return "  Inflating: " + std::string(kNames[n % 7]);
}

// The screens of the update tests, each one made from the one before; the child shows them
// and the parent makes them again to compare.
void MakeUpdate(int step) {
  switch (step) {
    case 0: DrawBusyScreen(); break;
    case 1:  // a key typed in a field: the letter at the cursor, the cursor one on
      SetColour(15, 1);
      Locate(20, 10);
      Print("Bet : ");
      SetColour(14, 4);
      Print("  ");
      Locate(20, 16);
      break;
    case 2:
      SetColour(14, 4);
      Print("S");
      break;
    case 3:
      WriteAt(std::string(20, ' '), 22, 30, MakeAttr(3, 1));
      WriteAt(std::string(20, ' '), 22, 50, MakeAttr(3, 2));
      break;
    case 4:  // the blanks change only their foreground
      FillAttr(22, 30, 22, 49, MakeAttr(12, 1));
      FillAttr(22, 50, 22, 69, MakeAttr(9, 2));
      break;
    case 5:  // ten of them get a new background
      FillAttr(22, 40, 22, 49, MakeAttr(12, 4));
      break;
    case 6:  // the window of a child program, full of lines
      for (int row = 7; row <= 15; ++row) WriteWindowLine(row, ArchiveLine(row));
      break;
    case 7:  // scrolled up one line
      for (int row = 7; row <= 15; ++row) WriteWindowLine(row, ArchiveLine(row + 1));
      break;
    case 8:  // a run of one letter, and one of a frame line, across unchanged cells
      WriteAt(std::string(40, '='), 3, 5, MakeAttr(10, 3));
      WriteAt(std::string(30, '\xC4'), 4, 5, MakeAttr(10, 3));
      break;
    default: {  // cells here and there, in colours and blinking
      unsigned seed = static_cast<unsigned>(step) * 2654435761u;
      for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int row = static_cast<int>(seed >> 16) % 25 + 1;
        const int col = static_cast<int>(seed >> 8) % 80 + 1;
        const auto ch = static_cast<char>(i % 3 == 0 ? ' ' : 0xB0 + i % 40);
        WriteAt(std::string(1 + i % 4, ch), row, col, static_cast<uint8_t>(seed >> 3));
      }
      break;
    }
  }
}

constexpr int kUpdateSteps = 14;

const char* updateTerminal = "tmux-256color";

void ShowUpdates() {
  setenv("TERM", updateTerminal, 1);
  if (!StartTerminalConsole()) _exit(2);
  for (int step = 0; step < kUpdateSteps; ++step) {
    MakeUpdate(step);
    PresentScreen();
    Report("step");
    WaitForGo();
  }
  StopTerminalConsole();
}

// The terminals of the update test, and whether they erase in the background colour and
// repeat a character (then, from terminfo, `ESC [ n b` after it).
struct UpdateTerminal {
  const char* name;
  bool backColourErase;
  bool repeats;
};

void CheckUpdates(const UpdateTerminal& term) {
  PtyChild child = StartChild(ShowUpdates, "C.UTF-8");
  StartHeadlessConsole();
  Emulator screen;
  screen.backColourErase = term.backColourErase;
  std::vector<std::string> sent;
  for (int step = 0; step < kUpdateSteps; ++step) {
    const size_t mark = child.output.size();
    ASSERT_EQ(NextReport(child), "step") << "step " << step;
    sent.push_back(child.output.substr(mark));
    screen.Feed(sent.back());
    MakeUpdate(step);
    std::string where;
    EXPECT_EQ(Mismatches(screen, ScreenCells(), where), 0) << "step " << step << ": " << where;
    Go(child);
  }
  StopHeadlessConsole();
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::cout << "bytes sent: key in a field " << sent[2].size() << ", scroll of the window "
            << sent[7].size() << "\n";
  // No attribute reset after an update (the blinking ones later need one), and the foreground
  // and background in one SGR.
  for (int step = 1; step <= 7; ++step)
    EXPECT_EQ(sent[static_cast<size_t>(step)].find("\x1b[m"), std::string::npos) << step;
  EXPECT_NE(sent[1].find("\x1b[93;41m"), std::string::npos);
  // The letter goes where the cursor already is, in the colours already set.
  EXPECT_EQ(sent[2], "S");
  EXPECT_TRUE(sent[4].empty()) << "blanks on the same background are unchanged";
  EXPECT_EQ(CountOf(sent[5], " "), term.repeats ? 1u : 10u);
  // The scroll sends the letters that differ and blanks only where a longer name was; not
  // the blanks after the names.
  EXPECT_LE(CountOf(sent[7], " "), 6u * 9u);
  EXPECT_LT(sent[7].size(), 250u);
  // Twenty blanks on each of two backgrounds: erased where the erase takes the colour.
  EXPECT_EQ(CountOf(sent[3], " "), term.backColourErase ? 0u : 40u);
  // Forty equal letters go once with a repeat where the terminal has one; the frame line is
  // written whole (a repeat of a glyph of several bytes is not taken for granted).
  EXPECT_EQ(CountOf(sent[8], "="), term.repeats ? 1u : 40u);
  if (term.repeats) {
    EXPECT_NE(sent[8].find("=\x1b[39b"), std::string::npos);
  }
  EXPECT_EQ(CountOf(sent[8], "\xE2\x94\x80"), 30u);
}

}  // namespace

TEST(TerminalConsole, UpdatesSendOnlyWhatChangesAndDrawTheScreen) {
  for (const UpdateTerminal& term : {UpdateTerminal{"xterm-256color", true, true},
                                     UpdateTerminal{"tmux-256color", false, false}}) {
    SCOPED_TRACE(term.name);
    updateTerminal = term.name;
    CheckUpdates(term);
  }
}

namespace {

// The busy screen, with one row of blanks on blue when blankRow is 1 to 25.
int blankRow = 0;

void MakeScreenToFit() {
  DrawBusyScreen();
  if (blankRow > 0) WriteAt(std::string(80, ' '), blankRow, 1, 0x1E);
  Locate(25, 5);
}

void DrawTheScreenToFit() {
  if (!StartTerminalConsole()) _exit(2);
  MakeScreenToFit();
  PresentScreen();
  Report("drawn");
  WaitForGo();
  StopTerminalConsole();
}

// The rows and columns of every ESC [ row ; col H sent.
std::vector<std::pair<int, int>> CursorAddresses(const std::string& bytes) {
  std::vector<std::pair<int, int>> addresses;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    int row = 0;
    int col = 0;
    char final = 0;
    if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%d%c", &row, &col, &final) == 3 && final == 'H')
      addresses.emplace_back(row, col);
  }
  return addresses;
}

}  // namespace

TEST(TerminalConsole, A24RowTerminalShowsTheScreenLessOneRowAndALargerOneItsTopLeft) {
  const struct {
    const char* name;
    int rows;
    int cols;
    int blank;
    int leftOut;  // 0-based, -1 for none
  } cases[] = {
      {"24 rows, no blank row: the top row goes", 24, 80, 0, 0},
      {"24 rows, row 10 blank on blue: it goes", 24, 80, 10, 9},
      {"100 x 30: every row at the top left", 30, 100, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    blankRow = c.blank;
    PtyChild child = StartChild(DrawTheScreenToFit, "C.UTF-8", "xterm-256color", c.rows, c.cols);
    ASSERT_EQ(NextReport(child), "drawn");
    Emulator screen;
    screen.backColourErase = true;
    screen.Feed(child.output);
    Go(child);
    const int status = Finish(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    StartHeadlessConsole();
    MakeScreenToFit();
    const std::vector<Cell> cells = ScreenCells();
    StopHeadlessConsole();
    std::vector<Cell> expected = cells;
    if (c.leftOut >= 0) {
      expected.erase(expected.begin() + c.leftOut * 80, expected.begin() + (c.leftOut + 1) * 80);
      expected.resize(cells.size());
    }
    std::string where;
    EXPECT_EQ(Mismatches(screen, expected, where, std::min(c.rows, 25)), 0) << where;
    // Nothing is sent beyond the screen's 80 columns, nor below the terminal's rows.
    for (const auto& [row, col] : CursorAddresses(child.output)) {
      EXPECT_LE(row, std::min(c.rows, 25));
      EXPECT_LE(col, 80);
    }
    // The cursor of row 25 stands on the terminal's last row that shows the screen.
    EXPECT_EQ(screen.row, std::min(c.rows, 25) - 1);
    EXPECT_EQ(screen.col, 4);
  }
  blankRow = 0;
}

namespace {

bool failedWriteStaysFailed = false;

// Waits up to the milliseconds given for the text in the output after from.
bool OutputShows(PtyChild& child, const std::string& text, size_t from, int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (child.output.find(text, from) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    pollfd fd{child.master, POLLIN, 0};
    if (poll(&fd, 1, 10) > 0 && (fd.revents & POLLIN)) ReadOutput(child);
  }
  return true;
}

void AskAfterAFailedWrite() {
  if (!StartTerminalConsole()) _exit(2);
  DrawBusyScreen();
  PresentScreen();
  Report("shown");
  const int terminalOutput = dup(STDOUT_FILENO);
  const int full = open("/dev/full", O_WRONLY);
  dup2(full, STDOUT_FILENO);
  WriteAt("Question B : ", 25, 1, 0x0E);
  Locate(25, 14);
  PresentScreen();  // ENOSPC: the question is not on the terminal
  if (!failedWriteStaysFailed) dup2(terminalOutput, STDOUT_FILENO);
  Report("failed");
  WaitForGo();
  const Key key = WaitKey();
  dup2(terminalOutput, STDOUT_FILENO);
  Report(KeyText(key) + (KeysEnded() ? " ended" : ""));
  StopTerminalConsole();
}

}  // namespace

TEST(TerminalConsole, AFailedWriteOfTheScreenIsMendedBeforeAKeyIsTaken) {
  // The key typed while the question was not shown is dropped; the screen is drawn whole
  // again before the next key is taken, and the key typed after it answers.
  failedWriteStaysFailed = false;
  PtyChild child = StartChild(AskAfterAFailedWrite, "C.UTF-8");
  ASSERT_EQ(NextReport(child), "shown");
  ASSERT_EQ(NextReport(child), "failed");
  const size_t mark = child.output.size();
  EXPECT_EQ(child.output.find("Question B"), std::string::npos);
  SendKeys(child, "x");
  usleep(50000);
  Go(child);
  ASSERT_TRUE(OutputShows(child, "Question B", mark, 2000));
  SendKeys(child, "y");
  EXPECT_EQ(NextReport(child), "121.");
  const std::string redraw = child.output.substr(mark);
  EXPECT_EQ(CountOf(redraw, "\x1b[J"), 1u) << "drawn whole once: one clear";
  EXPECT_GT(redraw.size(), 2000u);
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(TerminalConsole, AScreenThatCannotBeWrittenAgainEndsTheKeys) {
  // The run then winds down as when the terminal goes away: every key is Escape.
  failedWriteStaysFailed = true;
  PtyChild child = StartChild(AskAfterAFailedWrite, "C.UTF-8");
  ASSERT_EQ(NextReport(child), "shown");
  ASSERT_EQ(NextReport(child), "failed");
  SendKeys(child, "y");
  usleep(50000);
  Go(child);
  EXPECT_EQ(NextReport(child), "27. ended");
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  failedWriteStaysFailed = false;
}

namespace {

void RunAChildInItsWindow() {
  if (!StartTerminalConsole()) _exit(2);
  SetColour(7, 0);
  ClearScreen();
  ConsoleWindowOn(7, 6, 15, 74, kWindowAttr);
  PresentScreen();
  Report("window");
  RunChildProgram({"/bin/sh", {"-c", "printf 'Inflating: KAVEL.DAT'; sleep 1"}});
  Report("ended");
  ConsoleWindowOff();
  StopTerminalConsole();
}

void Resize(const PtyChild& child, int rows) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = 80;
  ASSERT_EQ(ioctl(child.master, TIOCSWINSZ, &size), 0);
}

}  // namespace

TEST(TerminalConsole, TheChildProgramsWindowHasTheCursorAndAnswersAResizeAtOnce) {
  PtyChild child = StartChild(RunAChildInItsWindow, "C.UTF-8", "xterm-256color");
  ASSERT_EQ(NextReport(child), "window");
  ASSERT_TRUE(OutputShows(child, "Inflating: KAVEL.DAT", 0, 2000));
  usleep(50000);  // the update's cursor move after the text
  pollfd fd{child.master, POLLIN, 0};
  while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) ReadOutput(child);
  Emulator screen;
  screen.Feed(child.output);
  // In the window (rows 7 to 15, columns 6 to 74), after the child's text.
  EXPECT_EQ(screen.row, 6);
  EXPECT_EQ(screen.col, 5 + 20);

  // While the child still sleeps: too small at once, and the whole screen back at once.
  size_t mark = child.output.size();
  const auto resized = Clock::now();
  Resize(child, 23);
  EXPECT_TRUE(OutputShows(child, "The window is too small.", mark, 500));
  mark = child.output.size();
  Resize(child, 25);
  EXPECT_TRUE(OutputShows(child, "Inflating: KAVEL.DAT", mark, 500));
  EXPECT_LT(Clock::now() - resized, std::chrono::milliseconds(900)) << "the child had ended";
  EXPECT_EQ(NextReport(child), "ended");
  const int status = Finish(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
