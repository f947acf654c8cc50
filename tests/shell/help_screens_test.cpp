// F1 at the menu and at the first-start questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/files.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell_fixture.h"
#include "support/help_window.h"
#include "testing/headless_console.h"

namespace {

using HelpScreensTest = ShellTest;
const Key kF1 = ExtendedKey(ScanCode::kF1);

TEST_F(HelpScreensTest, TheMenuShowsItsHelpAndTheMarkerStays) {
  PrepareWorkDirectories();
  PrepareSport(1, SamplePacket("PRO FOOTBALL", 7));
  run.currentSport = Sport::kProFootball;
  // MenuLoop is called without the start-up, so the current sport and its data are put in place by
  // hand.
  run.sport = LoadSportData(Sport::kProFootball, SlotOf(run, Sport::kProFootball).workDir);
  std::vector<ScreenSnapshot> screens;
  RecordScreensAtKeyWaits(screens);
  // Down moves the marker, F1 opens the help, the first Escape closes it and the second leaves the
  // menu.
  QueueKeys({KeyDown(), kF1, kKeyEscape, KeyEscape()});
  MenuLoop(run);
  // The observer records into a local vector, so it is removed before the vector goes away.
  SetKeyWaitObserver({});
  EXPECT_TRUE(HelpShownAndScreenBack(screens, "The Menu"));
}

TEST_F(HelpScreensTest, TheFirstStartQuestionsShowTheirHelpAndKeepTheAnswer) {
  std::vector<ScreenSnapshot> screens;
  RecordScreensAtKeyWaits(screens);
  const std::string typedFirst = downloadDir.substr(0, 5);
  QueueText(typedFirst);
  QueueKey(kF1);
  // The second F1 closes the help. The rest of the answer is typed after it, and the stored path
  // shows that the first five characters were kept.
  QueueKey(kF1);
  QueueText(downloadDir.substr(5));
  QueueKey(KeyEnter());
  QueueText(uploadDir);
  QueueKey(KeyEnter());
  RunProgram(run);  // no packets: the run ends after the start-up
  SetKeyWaitObserver({});
  EXPECT_TRUE(HelpShownAndScreenBack(screens, "The First Start"));
  EXPECT_EQ(ReadFileBytes(temp.Join("KAVEL.CFG")), downloadDir + "\r\n" + uploadDir + "\r\n");
}

}  // namespace
