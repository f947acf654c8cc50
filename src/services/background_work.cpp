#include "services/background_work.h"

#include <system_error>
#include <thread>

namespace {

// Joined at the latest when the process's own objects go, should a run end without waiting.
struct BackgroundThread {
  std::thread thread;
  BackgroundThread() = default;
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;
  ~BackgroundThread() {
    if (thread.joinable()) thread.join();
  }
};
BackgroundThread background;

}  // namespace

void WaitForBackgroundWork() {
  if (background.thread.joinable()) background.thread.join();
}

void RunInBackground(std::function<void()> work) {
  WaitForBackgroundWork();
  try {
    background.thread = std::thread(work);
  } catch (const std::system_error&) {
    work();  // no thread to be had: done here, as before
  }
}
