// The download packets: which sports arrived, unpacking them, and the first sport's data.
#pragma once

#include <string>
#include <string_view>
#include "shell/run_state.h"

// Unpacks every download packet into its work directory and loads the first available sport;
// ends the program when there is no packet or none could be unpacked.
void UnpackPackets(RunState& run);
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
