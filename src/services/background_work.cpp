#include "services/background_work.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the thread and the program share: the request to stop and the word that the work is
// done.
struct SharedState {
  BackgroundStop stop{false};
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
};

// Joined at the latest when the process's own objects go, should a run end without finishing.
struct BackgroundThread {
  std::thread thread;
  std::shared_ptr<SharedState> state;
  BackgroundThread() = default;
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;
  ~BackgroundThread() {
    if (state) state->stop = true;
    if (thread.joinable()) thread.join();
  }
};
BackgroundThread background;

void JoinBackground() {
  if (background.thread.joinable()) background.thread.join();
  background.state.reset();
}

}  // namespace

void FinishBackgroundWork(std::chrono::milliseconds grace) {
  if (!background.thread.joinable()) return;
  SharedState& state = *background.state;
  {
    std::unique_lock lock(state.mutex);
    state.doneChanged.wait_for(lock, grace, [&] { return state.done; });
  }
  state.stop = true;
  JoinBackground();
}

void RunInBackground(const std::function<void(const BackgroundStop& stop)>& work) {
  JoinBackground();
  auto state = std::make_shared<SharedState>();
  try {
    background.thread = std::thread([state, work] {
      work(state->stop);
      const std::lock_guard lock(state->mutex);
      state->done = true;
      state->doneChanged.notify_all();
    });
    background.state = std::move(state);
  } catch (const std::system_error&) {
    work(state->stop);  // no thread to be had: done here, as before
  }
}
