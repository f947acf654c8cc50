// Work that must not hold up a key: done on a thread of its own while the program goes on.
#pragma once

#include <functional>

// Starts the work on its own thread, after the work started before it has ended. The work may
// touch files only, never the screen or the run state.
void RunInBackground(std::function<void()> work);
// Waits until the work started last has ended: the run's end calls it, before anything the work
// may use goes away.
void WaitForBackgroundWork();
