// The upload packet of one sport: this run's bet files of its card and KVCONFIG.DAT, packed in
// its work directory and copied to the upload directory.
#pragma once

#include <string>
#include <string_view>

// Marks a work directory whose packet has been started but has not reached the upload
// directory yet.
inline constexpr const char* kUnsentMark = "UNSENT.FLG";

enum class PacketOutcome { kNoBets, kDelivered, kNotDelivered };
// Packs the sport's new bet files of the card the run knows for it (runState.knownCard) and
// KVCONFIG.DAT into the packet in its work directory and copies it to the upload directory;
// problems are shown and the run goes on.
PacketOutcome BuildUploadPacket(int sport);
// The name under which the sport's packet reaches the upload directory: its own name, or the
// second name while that holds bets of another card recovered at this start.
std::string DeliveredPacketName(int sport);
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
