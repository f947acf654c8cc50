// Work that must not hold up a key: done on a thread of its own while the program goes on.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

// Set when the work is asked to end early; work that can stop part-way looks at it between
// its steps.
using BackgroundStop = std::atomic<bool>;

// Starts the work on its own thread, after the work started before it has ended. The work may
// touch files only, never the screen or the run state.
void RunInBackground(const std::function<void(const BackgroundStop& stop)>& work);
// The run's end: gives the work started last the grace to finish, then asks it to stop and
// waits until it has, so that a long removal never holds up the end by more than the grace
// and one step.
void FinishBackgroundWork(std::chrono::milliseconds grace);
