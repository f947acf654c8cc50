// A private installation of the program for one run of the sweep: the program folder with
// the program and its archivers, KAVEL.CFG, a download folder with one pro football packet and
// an upload folder; and what its upload packets hold, bet by bet.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "player.h"
#include "testing/packet_writer.h"

struct Installation {
  std::string root;
  std::string ProgramDir() const { return root + "/prog"; }
  std::string Program() const { return ProgramDir() + "/tallyroom"; }
  std::string WorkDir() const { return ProgramDir() + "/WGR_PFB"; }
  std::string DownloadPacket() const { return root + "/download/WGR_PFB.DWN"; }
  std::string UploadDir() const { return root + "/upload"; }
};

// A pro football card of three games that never close (dated 1999-12-31 in the packet's
// two-digit years, which read as later than any day of this century), home teams favoured.
DownloadPacket OpenProFootballCard(int card);
// The packet in the installation's download folder, dated an hour back: the packets that the
// runs make afterwards are newer.
bool PutDownloadPacket(const Installation& install, const std::vector<PacketMember>& members);

// A new installation in root, the programs taken from binDir (linked, or copied where a link
// cannot be made).
bool MakeInstallation(const std::string& binDir, const std::string& root, Installation& made);
// A copy of everything in the installation (the programs linked), its KAVEL.CFG naming the
// copy's own folders.
bool CopyInstallation(const Installation& from, const std::string& root, Installation& copy);

// The program's environment: TERM=xterm-256color, C.UTF-8, HOME inside the installation.
std::vector<std::string> ProgramEnvironment(const Installation& install);

// How a bet reads in a packet: "STRAIT.014 game 1 team 2 $11"; every other kind of bet file
// reads as its name and the entry's bytes in hex.
std::string BetKey(const StraightBet& bet);
// The bets of the upload packets (and of the packets the program said it kept), each with the
// number of times the board would receive it; a packet that cannot be read counts as the bet
// "unreadable packet NAME".
std::map<std::string, int> UploadedBets(const Installation& install,
                                        const std::vector<std::string>& keptPackets);
// Whether the bet as the program stores it is in any file of the installation's folders.
bool BetOnDisk(const Installation& install, const StraightBet& bet);

// Removes a folder and everything in it.
void RemoveTree(const std::string& path);
