/*
 * Forks a child that becomes strace, then polls /proc until the program names that child as its
 * tracer or is gone.
 */
#include "strace_attach.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

// Traced by the tracer, or already ended by it (a kill at the first call after the attach).
bool TracedOrEnded(pid_t pid, pid_t tracer) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return true;
    // "TracerPid:" is 10 characters long and atoi skips the tab after it; 0 means nobody traces
    // the program yet.
    if (line.starts_with("TracerPid:")) return std::atoi(line.c_str() + 10) == tracer;
  }
  return true;  // gone
}

}  // namespace

bool AttachStrace(pid_t program, std::vector<std::string> args, const std::string& errorLog) {
  args.insert(args.end(), {"-p", std::to_string(program)});
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers lead into args, which must not change before execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t tracer = fork();
  if (tracer < 0) return false;
  if (tracer == 0) {
    const int log = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execv(kStrace, argv.data());
    // Reached only if execv failed; the parent notices when the program stays untraced up to the
    // deadline.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!TracedOrEnded(program, tracer)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(500);
  }
  return true;
}
