// The upload packet of one sport: this run's bet files of its card and KVCONFIG.DAT, packed in
// its work directory and copied to the upload directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/run_state.h"

// Marks a work directory whose packet has been started but has not reached the upload
// directory yet.
inline constexpr const char* kUnsentMark = "UNSENT.FLG";

// The sport's upload packet name, or for number 2 to 9 the names used while it holds other
// bets (WGR_CFB2.UP).
std::string UploadPacketNameNumber(RunState& run, Sport sport, int number);
// The packets this program may have left in the upload directory for the sport: its own name,
// then the second to ninth names used while the first one holds other bets.
std::vector<std::string> UploadNames(RunState& run, Sport sport);

enum class PacketOutcome { kNoBets, kDelivered, kNotDelivered };
// Packs the sport's new bet files of the card the run knows for it (run.knownCard) and
// KVCONFIG.DAT into the packet in its work directory and copies it to the upload directory;
// problems are shown and the run goes on. The name it reaches there (run.deliveredName)
// is the earlier packet's whose bets joined the run, or the first of its own name and the
// further ones (WGR_CFB2.UP) that is free or older than the download packet (and not made by
// this start); a note tells the player of an earlier packet joined, kept or replaced.
PacketOutcome BuildUploadPacket(RunState& run, Sport sport);
// Under the upload directory's lock: claims the earlier packet of the name in the upload
// directory for this run's join; false when another copy of the program holds a claim on it as
// it is now (its bets are joining that copy's run) or the lock cannot be had.
bool ClaimEarlierPacket(RunState& run, Sport sport, const std::string& name);
// Gives up this run's claim on the packet of the name: its bets did not join after all.
void GiveUpEarlierPacketClaim(RunState& run, Sport sport, const std::string& name);
// Removes the half-made packets that stopped copies left in the upload directory, never one
// that a running copy is writing.
void RemoveAbandonedUploadCopies(RunState& run);
// The packets kept in work directories that did not reach the upload directory in this run.
const std::vector<std::string>& KeptPackets();
// The earlier packets in the upload directory whose bets joined this run's packets (those that
// the start delivered itself are told by the start).
const std::vector<std::string>& JoinedPackets();
// The tolerance as KVCONFIG.DAT stores it: the shortest decimal text without a zero before
// the point (0, .5, 6.5, 7).
std::string ToleranceConfigText(float tolerance);

// Shows a problem with a packet and remembers that one was shown. The final screen clears the
// screen at once, so it holds such a problem on the screen until a key is pressed; otherwise
// the player would never see it.
void ShowPacketProblem(std::string_view text);
// Whether a problem was shown since the last ForgetPacketProblems.
bool PacketProblemShown();
void ForgetPacketProblems();
