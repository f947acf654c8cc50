// The folders beside each work directory: the staging folder (WGR_PFB.NEW) that a packet is
// unpacked into before its files count, and the folder a cleared work directory goes aside to
// (WGR_PFB.OLD) until it is removed. Neither is ever read for bets.
#pragma once

#include <string>
#include <string_view>

#include "services/background_work.h"
#include "shell/run_state.h"

// The staging folder beside the sport's work directory.
std::string StagingFolder(RunState& run, Sport sport);
// The folder that a work directory's old files go to at the start, for removal later.
std::string ClearedFolder(std::string_view workDir);
// Where the work directory goes aside to: the cleared folder, or, when a stopped removal left
// that folder, a free name inside it, so that the start never waits for the old removal.
std::string SetAsideName(std::string_view workDir);
// A staging folder beside a work directory, made new and empty; false when it cannot be.
bool MakeEmptyStaging(const std::string& staging);
// Removes the staging folder and what is in it (a link of that name goes as a name only).
void RemoveStaging(const std::string& staging);
// Removes the folders the work directories went aside to (nothing when there are none); with
// stop given, it ends early once that is set, leaving the rest for another run.
void RemoveClearedWorkDirectories(const RunState& run, const BackgroundStop* stop = nullptr);
