#include "views/print_card.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/messages.h"
#include "data/offline_data.h"
#include "data/schedule_file.h"
#include "services/files.h"
#include "services/printer.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/schedule_view.h"

void PrintCard(const LoadedSport& sport) {
  if (!FileExists(JoinPath(sport.workDir, ScheduleFileName(sport.card)))) {
    CenterMessage("No Schedule Available", 19);
    PressAnyKey();
    return;
  }
  // The print system may take its time to answer (a minute when its server stops answering):
  // the player is told what the program waits for. A refusal is written over the line, and a
  // good print takes it away again.
  CenterMessage("Printing...", 19);
  PresentScreen();
  if (!PrinterReady(1)) {
    Beep();
    CenterMessage("Printer Not Ready", 19);
    PressAnyKey();
    return;
  }
  ScheduleFile schedule;
  bool opened = OpenSchedule(schedule, sport.workDir, sport.card);
  int n = opened ? schedule.gameCount : 0;
  if (n == 0) {
    if (opened) CloseSchedule(schedule);
    CenterMessage("No Schedule Available", 19);
    PressAnyKey();
    return;
  }

  // The whole card goes to the printer as one job.
  std::vector<std::string> lines;
  std::string title =
      "The Tallyroom " + sport.data.sportName + " Schedule For Card #" + IntText(sport.card);
  lines.push_back(std::string(std::max(0, (80 - static_cast<int>(title.size())) / 2), ' ') + title);
  lines.emplace_back();
  lines.emplace_back(
      "   Gm  Day    Date     Time           #-Team                      Line  Score");
  for (int k = 1; k <= n; ++k) {
    GameRecord game = ReadGame(schedule, k);
    lines.push_back("  " + ScheduleVisitorRow(sport.data, k, game, true));
    lines.push_back("  " + ScheduleHomeRow(sport.data, game, true));
    lines.emplace_back();
  }
  CloseSchedule(schedule);
  PrintLines(lines);
  BlankRows(19, 19);
}
