// Work in processes of their own: each adopts whatever the program it runs leaves behind
// (helpers of a killed program), and a pool runs many at a time.
#pragma once

#include <sys/types.h>

#include <functional>

// Waits for the processes left behind; those still there after a while are killed.
void ReapOrphans();
// Runs the work in a forked process, which exits with the work's result once its orphans
// are gone.
pid_t StartWorker(const std::function<int()>& work);
int WaitForWorker(pid_t pid);
// work(0) to work(count - 1), each in a worker, up to jobs at a time.
void RunInPool(int count, int jobs, const std::function<int(int)>& work);
// Twice the processors this process may use, at most the given number: a point spends more
// than half its time waiting for the program.
int DefaultJobs(int most);
// The offset of a sampling stride: another one each day, so that runs on later days cover the
// points that today's leaves out.
int DayOffset();
