// Runs a child program in a pseudo-terminal of 80 x 25 and passes its output on as it
// arrives. The child's input is /dev/null, so that a program that asks a question gets
// an end of input instead of waiting for an answer that cannot come.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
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

// The child's side of the terminal: output as a terminal shows it, no echo of typed keys, and
// no input.
void PrepareChild() {
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
    modes.c_oflag |= OPOST | ONLCR;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
  }
  const int nullInput = open("/dev/null", O_RDONLY);
  if (nullInput >= 0) {
    dup2(nullInput, STDIN_FILENO);
    if (nullInput != STDIN_FILENO) close(nullInput);
  }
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

// Forks a child on a new terminal that execs the program with the argument vector (made before
// the fork, so that the child only calls what is safe after it).
bool StartOnTerminal(const char* program, char* const* argv, StartedChild& started) {
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kScreenCols;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return false;
  if (child == 0) {
    PrepareChild();
    execv(program, argv);
    _exit(kCannotStart);
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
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
