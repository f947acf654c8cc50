// Runs a child program with its output in a pipe and passes the output on as it arrives, each
// line end as a terminal would show it (a carriage return before each line feed). The child's
// input is /dev/null, so that a program that asks a question gets an end of input instead of
// waiting for an answer that cannot come.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"

namespace {

constexpr int kCannotStart = 127;
// When the child has been quiet this long, the runner tells the sink (so that it can show what
// it holds back) and looks whether the child has ended, for a child that leaves a background
// program holding the pipe open.
constexpr int kQuietMilliseconds = 20;
// What a child wrote just before it ended may reach this side a moment later.
constexpr int kLastOutputMilliseconds = 20;

// The argument vector of exec: pointers into the strings, ended by a null pointer.
std::vector<char*> ArgumentVector(std::vector<std::string>& arguments) {
  std::vector<char*> vector;
  vector.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) vector.push_back(argument.data());
  vector.push_back(nullptr);
  return vector;
}

// The bytes with a carriage return before each line feed, as a terminal's output processing
// puts it there.
void PassAsATerminalShows(std::string_view bytes, ChildOutputSink passOutput) {
  std::string shown;
  shown.reserve(bytes.size() + bytes.size() / 16);
  for (const char ch : bytes) {
    if (ch == '\n') shown += '\r';
    shown += ch;
  }
  passOutput(shown);
}

// Passes what the pipe holds to the console; false once every writer has closed it.
bool PassOutput(int output, ChildOutputSink passOutput) {
  char bytes[16384];
  const ssize_t count = read(output, bytes, sizeof bytes);
  if (count > 0) {
    PassAsATerminalShows(std::string_view(bytes, static_cast<size_t>(count)), passOutput);
    return true;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;
}

void PassRemainingOutput(int output, ChildOutputSink passOutput) {
  const int flags = fcntl(output, F_GETFL);
  if (flags >= 0) fcntl(output, F_SETFL, flags | O_NONBLOCK);
  for (;;) {
    pollfd fd{output, POLLIN, 0};
    if (poll(&fd, 1, kLastOutputMilliseconds) <= 0 || !(fd.revents & POLLIN)) return;
    char bytes[16384];
    const ssize_t count = read(output, bytes, sizeof bytes);
    if (count <= 0) return;
    PassAsATerminalShows(std::string_view(bytes, static_cast<size_t>(count)), passOutput);
  }
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kCannotStart;
}

}  // namespace

namespace {

// Starts the program in a session of its own (so that no key the player types reaches it),
// its input /dev/null and its output, errors too, into a pipe. posix_spawn rather than a fork:
// the program is not copied for the moment before the exec, which four archivers at every
// start paid for, as they paid for a pseudo-terminal each.
bool StartWithPipe(const char* program, char* const* argv, StartedChild& started) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  pid_t child = -1;
  const int error = posix_spawn(&child, program, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeEnds[1]);
  if (error != 0) {
    close(pipeEnds[0]);
    return false;
  }
  started.process = child;
  started.output = pipeEnds[0];
  return true;
}

// Passes the output on until the child has ended.
int PassOutputUntilEnd(pid_t child, int output, ChildOutputSink passOutput) {
  int status = 0;
  bool reaped = false;
  for (;;) {
    pollfd fd{output, POLLIN, 0};
    const int ready = poll(&fd, 1, kQuietMilliseconds);
    if (ready > 0) {
      if (!PassOutput(output, passOutput)) break;
      continue;
    }
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0) passOutput({});
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) {
      reaped = true;
      PassRemainingOutput(output, passOutput);
      break;
    }
  }
  // The pipe stays open until the child is reaped: a child that still writes after closing
  // its standard output (an error at exit) would otherwise end by SIGPIPE.
  if (!reaped) {
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) {
        close(output);
        return kCannotStart;
      }
    }
  }
  close(output);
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
  return StartWithPipe(path.c_str(), argv.data(), child);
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
