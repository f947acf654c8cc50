// The real program on a pseudo-terminal of 80 x 25: its screen as a small terminal shows it,
// the moments it waits for a key (read from /proc, so that no answer is typed ahead of its
// question), keys, and its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Every later look at whether a program waits for a key takes a little time (under 3 ms)
// between its reads of the program's state, as on a loaded machine; for all sessions of the
// process.
void LookSlowly();

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Runs argv (argv[0] a path) with the environment; what goes to standard error is appended
  // to errorLog. The process keeps the id of the terminal's child: with strace's -D the
  // program itself, not its tracer.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& errorLog);
  // Reads the screen until the program waits for a key (true), ends, or the time is up.
  bool WaitForKeyWait(int seconds);
  void Send(std::string_view keys);
  // Kills the program and waits for its end.
  void Kill();
  // Waits for the end; false when the time is up first.
  bool WaitForEnd(int seconds);

  pid_t Pid() const { return pid; }
  bool Ended() const { return ended; }
  bool KilledBySignal(int signal) const;
  int ExitCode() const;  // -1 for a program ended by a signal
  bool TimedOut() const { return timedOut; }

  // The screen's rows as text (blanks at the end of a row left off), and the cursor's row.
  std::vector<std::string> Rows() const;
  std::string CursorRow() const;
  std::string ScreenText() const;

 private:
  bool ReadOutput(int waitMs);
  bool ReapIfEnded();
  bool WaitsForKey() const;
  long ReadCalls() const;
  void Feed(std::string_view bytes);
  void Control(char final, const std::vector<int>& params);
  void Put(char32_t glyph);

  pid_t pid = -1;
  int master = -1;
  bool ended = false;
  bool timedOut = false;
  int status = 0;
  long readsAtLastKeys = -1;

  std::u32string cells = std::u32string(25 * 80, U' ');
  int row = 0;
  int col = 0;
  bool wrapPending = false;
  char32_t lastGlyph = 0;  // the glyph a repeat (rep) writes again; 0 after anything else
  std::string pending;     // bytes of a sequence or character that the next read completes
};
