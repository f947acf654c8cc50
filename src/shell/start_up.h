// The first stretch of the run: title, program directory, KAVEL.CFG and the work directories.
#pragma once

#include <string_view>

#include "shell/packets.h"
#include "shell/run_state.h"

// Runs the start-up once: ends the program when a directory is missing or cannot be made, or
// when the upload directory cannot be written; delivers the bets an interrupted run left in the
// work directories before it empties them. With unpacks given, the download packets' archivers
// are started as soon as their staging folders are free, before the recovery and the clearing.
void StartUp(RunState& run, DownloadUnpacks* unpacks = nullptr);
// Takes every file of the work directory away: the directory is renamed aside whole (it is
// made again when its packet is unpacked) and removed at the next key wait; where that cannot
// be done, every ordinary file in it is deleted, and the program ends when one cannot be.
void ClearWorkDirectory(const RunState& run, std::string_view dir);
