// The calls of a recorded run at which a fault can be put, and the fault put there: the
// program under strace for one of its own calls, or, for a call of a helper, the helper in
// the installation replaced by a script that runs that one run of it under strace. strace
// counts a call's occurrences in each process apart, so one strace -f over all of them would
// put the fault into every process that gets that far.
#pragma once

#include <string>
#include <vector>

#include "installation.h"

struct FaultPoint {
  std::string process;  // empty for the program, else the helper's name
  int run = 0;          // which run of the helper, counted from where the count starts
  std::string call;
  int occurrence = 0;  // of the call in that process
  std::string line;    // as the recording shows it
};

// The points of a strace -f recording (strace -o FILE -f ...): the program's calls (less the
// exec strace starts it with) and those of each run of kvzip and kvunzip after its exec; a
// forked child's calls before its exec are the program's code and are left out.
std::vector<FaultPoint> RecordedPoints(const std::string& tracePath);

// Every point where calls has more than mostPerCall occurrences in a process keeps every
// stride-th of them, the stride the smallest that keeps it within mostPerCall, starting at
// occurrence (offset mod stride) + 1. mostPerCall 0 keeps all.
std::vector<FaultPoint> SampledPoints(const std::vector<FaultPoint>& points, int mostPerCall,
                                      int offset);

// The fault (strace's inject action, such as "signal=KILL" or "error=EIO") at the point:
// the strace arguments to run the program with, or none when the point is in a helper, whose
// script is then put in place. strace writes what it saw to tracePath. A helper's runs are
// counted from the moment StartCountingHelperRuns is called.
bool ArmFault(const Installation& install, const FaultPoint& point, const std::string& action,
              const std::string& tracePath, std::vector<std::string>& straceArgs);
void StartCountingHelperRuns(const Installation& install);
// Whether the fault was put: strace marked the call as injected or, for a kill, saw it.
bool FaultReached(const std::string& tracePath, const std::string& action);

std::string Describe(const FaultPoint& point);
