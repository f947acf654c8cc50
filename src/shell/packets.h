// The download packets: which sports arrived, unpacking them, and the first sport's data.
#pragma once

#include <string>
#include <string_view>

// Unpacks every download packet into its work directory and loads the first available sport;
// ends the program when there is no packet or none could be unpacked.
void UnpackPackets();
// Makes the sport the loaded one: workDir, its KAVEL.DAT, what the run knows of its card, and
// the bets of an interrupted run on that card. A missing or invalid file ends the run.
void LoadSport(int sport);
// The full path of the file in dir whose name equals the packet name without regard to case
// (the exact spelling first); empty when there is none.
std::string FindDownloadPacket(std::string_view dir, std::string_view packetName);
// A staging folder beside a work directory, made new and empty; false when it cannot be.
bool MakeEmptyStaging(const std::string& staging);
// Removes the staging folder and the files in it (a link of that name goes as a name only).
void RemoveStaging(const std::string& staging);
