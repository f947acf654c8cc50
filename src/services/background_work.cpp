#include "services/background_work.h"

#include <thread>

namespace {

// Joined when the program ends, so that the work is never cut off by the end of the process's
// own objects.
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

void RunInBackground(void (*work)()) {
  if (background.thread.joinable()) background.thread.join();
  try {
    background.thread = std::thread(work);
  } catch (const std::system_error&) {
    work();  // no thread to be had: done here, as before
  }
}
