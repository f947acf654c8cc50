/*
 * Forks a process for each piece of work and makes it the adopter of whatever that work leaves
 * running. StartWorker runs the work, then ReapOrphans, then exits with the result; RunInPool
 * starts the next worker whenever one ends. The pool drops the results, so its work must record
 * them itself.
 */
#include "workers.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void ReapOrphans() {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done > 0) continue;
    if (done < 0) return;  // none left
    if (Clock::now() > deadline) {
      // From now on each round kills this process's direct children; their own children are then
      // adopted here and found in a later round.
      for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid()) {
          kill(std::atoi(entry.path().filename().c_str()), SIGKILL);
        }
      }
    }
    usleep(1000);
  }
}

pid_t StartWorker(const std::function<int()>& work) {
  // Text still buffered at the fork would be written twice, by parent and child.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Must come before the work: orphans made earlier would go to another process, and ReapOrphans
  // would miss them.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const int code = work();
  ReapOrphans();
  std::fflush(nullptr);
  _exit(code);
}

int WaitForWorker(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A worker ended by a signal gives 128 plus its number, 137 for SIGKILL.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void RunInPool(int count, int jobs, const std::function<int(int)>& work) {
  std::map<pid_t, int> running;
  int next = 0;
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      const int index = next++;
      running[StartWorker([&work, index] { return work(index); })] = index;
    }
    int status = 0;
    // Takes the end of any child, so no other worker should be running beside the pool.
    const pid_t done = wait(&status);
    if (done > 0) running.erase(done);
  }
}

int DefaultJobs(int most) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::max(1, std::min(2 * count, most));
}

int DayOffset() { return static_cast<int>((std::time(nullptr) / 86400) % 997); }
