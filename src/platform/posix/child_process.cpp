// Runs a child program in a pseudo-terminal of 80 x 25 and passes its output on as it
// arrives. The child's input is /dev/null, so that a program that asks a question gets
// an end of input instead of waiting for an answer that cannot come.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/console_backend.h"

namespace {

constexpr int kCannotStart = 127;
// When the child has been quiet this long, the runner tells the sink (so that it can show what
// it holds back) and looks whether the child has ended, for a child that leaves a background
// program holding the terminal open.
constexpr int kQuietMilliseconds = 20;
// What a child wrote just before it ended reaches this side of the terminal a moment later.
constexpr int kLastOutputMilliseconds = 20;

// The child's side of the terminal, set before the child runs: its size, output as a terminal
// shows it, and no echo of typed keys.
bool PrepareChildSide(int childSide) {
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kScreenCols;
  termios modes{};
  if (ioctl(childSide, TIOCSWINSZ, &size) != 0 || tcgetattr(childSide, &modes) != 0) return false;
  modes.c_oflag |= OPOST | ONLCR;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  return tcsetattr(childSide, TCSANOW, &modes) == 0;
}

// The argument vector of exec: pointers into the strings, ended by a null pointer.
std::vector<char*> ArgumentVector(std::vector<std::string>& arguments) {
  std::vector<char*> vector;
  vector.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) vector.push_back(argument.data());
  vector.push_back(nullptr);
  return vector;
}

// Passes what the terminal holds to the console; false once the child's side is closed.
bool PassOutput(int master, ChildOutputSink passOutput) {
  char bytes[4096];
  const ssize_t count = read(master, bytes, sizeof bytes);
  if (count > 0) {
    passOutput(std::string_view(bytes, static_cast<size_t>(count)));
    return true;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;  // EIO once every program on the child's side has ended
}

void PassRemainingOutput(int master, ChildOutputSink passOutput) {
  const int flags = fcntl(master, F_GETFL);
  if (flags >= 0) fcntl(master, F_SETFL, flags | O_NONBLOCK);
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, kLastOutputMilliseconds) <= 0 || !(fd.revents & POLLIN)) return;
    char bytes[4096];
    const ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) return;
    passOutput(std::string_view(bytes, static_cast<size_t>(count)));
  }
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kCannotStart;
}

}  // namespace

namespace {

// Starts the program on a new terminal of its own, as the leader of a new session whose
// controlling terminal it is, its input /dev/null. posix_spawn rather than a fork: the program
// is not copied for the moment before the exec, which four archivers at every start paid for.
bool StartOnTerminal(const char* program, char* const* argv, StartedChild& started) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char childName[64];
  int childSide = -1;
  if (grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, childName, sizeof childName) != 0 ||
      (childSide = open(childName, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0 ||
      !PrepareChildSide(childSide)) {
    if (childSide >= 0) close(childSide);
    close(master);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The new session comes before the files are opened: the terminal opened by its name then
  // becomes the child's controlling terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, childName, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  const int error = posix_spawn(&child, program, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Closed only now, so that the terminal kept its modes until the child had it open.
  close(childSide);
  if (error != 0) {
    close(master);
    return false;
  }
  started.process = child;
  started.output = master;
  return true;
}

// Passes the output on until the child has ended.
int PassOutputUntilEnd(pid_t child, int master, ChildOutputSink passOutput) {
  int status = 0;
  bool reaped = false;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    const int ready = poll(&fd, 1, kQuietMilliseconds);
    if (ready > 0) {
      if (!PassOutput(master, passOutput)) break;
      continue;
    }
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0) passOutput({});
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      reaped = true;
      PassRemainingOutput(master, passOutput);
      break;
    }
  }
  // The terminal stays open until the child is reaped: a child that closes its output before
  // it exits (printf does, at exit) would otherwise be hung up by the closing and end by SIGHUP.
  if (!reaped) {
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        close(master);
        return kCannotStart;
      }
    }
  }
  close(master);
  return ExitCodeOf(status);
}

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

bool StartChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                       StartedChild& child) {
  child = StartedChild{};
  if (program.empty() || HoldsNul(program)) return false;
  for (const std::string& argument : arguments) {
    if (HoldsNul(argument)) return false;
  }
  const std::string path(program);
  std::vector<std::string> words = arguments;
  if (words.empty()) words.push_back(path);
  const std::vector<char*> argv = ArgumentVector(words);
  return StartOnTerminal(path.c_str(), argv.data(), child);
}

int FinishChildProcess(StartedChild& child, ChildOutputSink passOutput) {
  if (child.process < 0) return kCannotStart;
  const int code = PassOutputUntilEnd(child.process, child.output, passOutput);
  child = StartedChild{};
  return code;
}

void AbandonChildProcess(StartedChild& child) {
  if (child.process > 0) {
    kill(child.process, SIGKILL);
    int status = 0;
    while (waitpid(child.process, &status, 0) < 0 && errno == EINTR) {
    }
    close(child.output);
  }
  child = StartedChild{};
}

int RunChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                    ChildOutputSink passOutput) {
  StartedChild child;
  StartChildProcess(program, arguments, child);
  return FinishChildProcess(child, passOutput);
}
