// A guard for tests that put named pipes where the program opens files: should the test still
// be running after a few seconds, it opens the other ends of the pipes, so that an open waiting
// on one ends and the test fails (Fired) instead of hanging.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PipeWatch {
 public:
  explicit PipeWatch(std::vector<std::string> pipes, int seconds = 5);
  ~PipeWatch();
  PipeWatch(const PipeWatch&) = delete;
  PipeWatch& operator=(const PipeWatch&) = delete;
  // True when an open had to be let go.
  bool Fired();

 private:
  void Watch(int seconds);

  std::vector<std::string> pipes;
  std::vector<int> readers;  // kept open until the end, so that a late writer never gets SIGPIPE
  std::mutex mutex;
  std::condition_variable stopped;
  bool stop = false;
  bool fired = false;
  std::thread watcher;
};
