// Whole runs of the program (start-up to the final screen) with the real archivers beside it,
// the keys of a bet dialogue, and faults made to happen at a chosen key wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/bet_records.h"
#include "platform/file_system.h"
#include "shell/run_state.h"
#include "support/file_size_cap.h"
#include "support/on_windows.h"
#include "support/temp_dir.h"
#include "testing/packet_writer.h"

class FaultRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh console, run state and key script, with no fault armed.
  void NewRun();
  // Deletes what earlier runs of the test left in the work directories, so that the next run
  // finds no bets of theirs to recover.
  void ForgetEarlierRuns();
  // Runs the program once on the keys queued so far; the exit code.
  int Run();
  // The action runs once, at the first key wait whose screen shows the text.
  void AtKeyWait(std::string_view text, std::function<void()> action);

  // A sport's work directory (1 pro football .. 4 college basketball) and a file in it.
  std::string WorkDir(int sport) const;
  std::string Work(int sport, std::string_view name) const {
    return WorkDir(sport) + "/" + std::string(name);
  }
  std::string PacketPath(std::string_view name) const {
    return downloadDir + "/" + std::string(name);
  }

  TempDir temp;
  RunState run;  // the last run's state, as it ended
  std::string downloadDir;
  std::string uploadDir;
  bool archiversThere = false;

 private:
  struct Trigger {
    std::string text;
    std::function<void()> action;
    bool done = false;
  };
  std::vector<Trigger> triggers;
};

// A college football card of three games that are all still open on the tests' clock, with
// parlays allowed and no per-game limit.
DownloadPacket OpenCardPacket(const std::string& sportName = "COLLEGE FOOTBALL", int card = 7);

// Keys: the menu's bet line; one answer to a field of the width (Enter unless the text fills it).
void QueueBetLine();
void QueueAnswer(std::string_view text, int width);
// The record that QueueStraightBet(1, team, amount, ...) stores on OpenCardPacket's card:
// player 42, game 1, the home team 2 favoured by 3.5.
StraightBetRecord StoredStraightBet(int team, int amount);
// At the game prompt of a straight run: one straight bet of the amount on the team of the
// game, confirmed; the place-another question is answered with the text.
void QueueStraightBet(int game, int team, int amount, std::string_view another);
// At the parlay set-up (after "P" at the type question, or after the place-another question):
// one parlay of two picks (game 1 team 1, game 2 team 3) for the amount, saved; the
// place-another question is answered with the text.
void QueueParlay(int amount, std::string_view another);

// The screens at key waits that show the text.
std::vector<std::string> ScreensShowing(std::string_view text);

// One member of a ZIP archive as the real unpacker gives it; empty when it is not there.
std::string ZipMember(const std::string& zipPath, const std::string& name);

// Names and sizes of the ordinary files in a directory.
struct FileSize {
  std::string name;
  long long size;
};
std::vector<FileSize> FilesIn(const std::string& dir);

// The ordinary files of a folder (hidden ones too) with their bytes and modification times:
// taken at a moment of a run and put back after it ended, they are what a run stopped at that
// moment (killed, a power loss) leaves.
struct FolderState {
  struct File {
    std::string name;
    std::string bytes;
    FileTimes modified;
  };
  std::vector<File> files;
};
FolderState TakeFolder(const std::string& dir);
// Removes the folder's ordinary files and writes the taken ones back with their times.
void PutBackFolder(const std::string& dir, const FolderState& state);

// How many straight bets of each amount the upload packets of the sport (WGR_CFB.UP and the
// further names WGR_CFB2.UP ...) in the folder hold in the member together.
std::map<int, int> StraightAmountsInUploads(const std::string& uploadDir, std::string_view code,
                                            const std::string& member);
