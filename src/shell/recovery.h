// Bets that a run ended without delivering (killed, a power loss, a crash) left in the work
// directories: found before the start empties them, and delivered in an upload packet; and the
// journal of each sport's bets from its first load to the upload directory.
#pragma once

#include <string>

#include "data/loaded_sport.h"

#include "shell/run_state.h"

// For every work directory whose journal (or, without one, whose files) shows bets not yet
// delivered: packs and delivers them and tells the player in one message. Ends the program,
// leaving the work directories as they are, when they cannot be delivered.
void RecoverInterruptedBets(RunState& run);
// Remembers the modification time of the sport's download packet, before it is unpacked.
void NoteDownloadPacketTime(Sport sport, const std::string& packetPath);
// At the sport's first load in the run (loaded, its data): begins the journal of its bets, and
// the bets of an earlier upload packet of this card, newer than the download packet (or made by
// this start) and of this player, join this run's bet files (the review shows them, the limits
// count them).
void BeginSportBets(RunState& run, Sport sport, const LoadedSport& loaded);
// The menu's line-change settings changed: the journals keep them for a packet made by the
// next start.
void NoteLineChangeSettings(RunState& run);
