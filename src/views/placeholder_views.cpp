// Placeholders until the views land; each goes when its real implementation arrives.
#include "views/print_card.h"
#include "views/review_bets.h"
#include "views/schedule_view.h"
#include "views/standings_view.h"

void ScheduleView(bool) {}
void GamePanel(int, const GameRecord&, const GameBetTotals&) {}
std::string PaddedTeamName(int) { return std::string(24, ' '); }
void StandingsView() {}
void ReviewBets() {}
void OpenPickList(bool) {}
void PrintCard() {}
