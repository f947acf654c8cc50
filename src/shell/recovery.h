// Bets that a run ended without packing (killed, a power loss, a crash) left in the work
// directories: found before the start empties them, and delivered in an upload packet.
#pragma once

// For every work directory holding new bet files with at least one whole entry and no packet
// delivered beside them: packs and delivers them and tells the player in one message. Ends the
// program, leaving the work directories as they are, when they cannot be delivered.
void RecoverInterruptedBets();
// After the sport's data is loaded: bets recovered for the card now current join this run's
// bet files (once), so that this run's packet holds them too.
void CarryRecoveredBets(int sport);
// The run has packed its bets: recovered bets that did not join them stay in the packet
// delivered at the start, which this run did not replace, and wait no longer.
void ForgetRecoveredBetsAtTheEnd();
