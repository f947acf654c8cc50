#include "support/pipe_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <utility>

PipeWatch::PipeWatch(std::vector<std::string> pipesToWatch, int seconds)
    : pipes(std::move(pipesToWatch)), watcher([this, seconds] { Watch(seconds); }) {}

PipeWatch::~PipeWatch() {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  stopped.notify_all();
  watcher.join();
  for (const int fd : readers) ::close(fd);
}

bool PipeWatch::Fired() {
  const std::lock_guard<std::mutex> lock(mutex);
  return fired;
}

void PipeWatch::Watch(int seconds) {
  std::unique_lock<std::mutex> lock(mutex);
  if (stopped.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop; })) return;
  fired = true;
  for (const std::string& pipe : pipes) {
    // A reader lets a waiting writer go on; a writer that closes at once gives a waiting reader
    // the end of its input.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0) readers.push_back(reader);
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
}
