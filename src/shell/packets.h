// The download packets: which sports arrived, unpacking them, and the first sport's data.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "shell/run_state.h"

// The archivers of the start: one per sport whose download packet is an ordinary file, each
// started on its packet into the sport's staging folder as soon as the start has removed what
// a stopped run left there, so that they unpack while the start recovers and clears, and while
// the windows before each show their output. Those whose windows never came (the start ended
// first) are ended and their folders removed when it goes.
struct DownloadUnpacks {
  explicit DownloadUnpacks(RunState& state) : run(state) {}
  DownloadUnpacks(const DownloadUnpacks&) = delete;
  DownloadUnpacks& operator=(const DownloadUnpacks&) = delete;
  ~DownloadUnpacks();
  RunState& run;
  std::array<std::string, kSportCount> packetPath;
  std::array<bool, kSportCount> ordinary = {};
  std::array<StartedChild, kSportCount> child;
  std::array<bool, kSportCount> staged = {};
};

// Looks for the download packets and starts the archivers of those that are ordinary files.
void StartDownloadUnpacks(RunState& run, DownloadUnpacks& unpacks);
// Shows each archiver that StartDownloadUnpacks started in its window, puts what it unpacked
// into the work directory and loads the first available sport; ends the program when there is
// no packet or none could be unpacked.
void UnpackPackets(RunState& run, DownloadUnpacks& unpacks);
// Makes the sport the loaded one: workDir, its KAVEL.DAT, what the run knows of its card, and
// the bets of an interrupted run on that card. A missing or invalid file ends the run.
void LoadSport(RunState& run, Sport sport);
// The full path of the file in dir whose name equals the packet name without regard to case
// (the exact spelling first); empty when there is none.
std::string FindDownloadPacket(std::string_view dir, std::string_view packetName);
// The names of the files this program writes in a work directory itself: the bet files of any
// card, the journal, the unsent mark, the list, the settings, the upload packets, the lock and
// every hidden name (temporary files, the start-up probe, copies kept by older versions). A
// download packet never holds them; one that does could place bets or switch recovery off, so
// such members are dropped.
bool IsOwnFileName(std::string_view name);
