// Runs a child program in a pseudo-terminal of 80 x 25 and passes its output on as it
// arrives. The child's input is /dev/null, so that a program that asks a question gets
// an end of input instead of waiting for an answer that cannot come.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console_backend.h"
#include "platform/pty_runner.h"

namespace {

constexpr int kCannotStart = 127;
// While the child runs, the runner also looks every so often whether it has ended, for a
// child that leaves a background program holding the terminal open.
constexpr int kExitCheckMilliseconds = 200;

[[noreturn]] void RunInChild(const char* commandLine) {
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
  execl("/bin/sh", "sh", "-c", commandLine, static_cast<char*>(nullptr));
  _exit(kCannotStart);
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
    if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN)) return;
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

int RunInPseudoTerminal(std::string_view commandLine, ChildOutputSink passOutput) {
  const std::string command(commandLine);
  winsize size{};
  size.ws_row = kScreenRows;
  size.ws_col = kScreenCols;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return kCannotStart;
  if (child == 0) RunInChild(command.c_str());

  fcntl(master, F_SETFD, FD_CLOEXEC);
  int status = 0;
  bool reaped = false;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    const int ready = poll(&fd, 1, kExitCheckMilliseconds);
    if (ready > 0) {
      if (!PassOutput(master, passOutput)) break;
      continue;
    }
    if (ready < 0 && errno != EINTR) break;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      reaped = true;
      PassRemainingOutput(master, passOutput);
      break;
    }
  }
  close(master);
  if (!reaped) {
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return kCannotStart;
    }
  }
  return ExitCodeOf(status);
}
