// What the player sees while betting never reaches the board: the packet of a bet placed
// through the dialogue holds the bytes of a packet made from the bet record alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "betting/bet_entry.h"
#include "data/bet_records.h"
#include "services/failure.h"
#include "services/files.h"
#include "shell/end_of_run.h"
#include "shell/run_state.h"
#include "shell_fixture.h"
#include "support/on_windows.h"
#include "support/shell_quote.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"
#include "testing/test_hooks.h"

namespace {

class PacketBytesTest : public ShellTest {
 protected:
  std::string Work(const std::string& name) {
    return JoinPath(SlotOf(run, Sport::kCollegeFootball).workDir, name);
  }
  void StartSport() {
    run = RunState{};
    PrepareWorkDirectories();
    PrepareSport(2, SamplePacket("COLLEGE FOOTBALL", 12));
  }
  // Packs the sport's bets as the end of the run does and returns every member, name and
  // bytes, as an independent reader reads them.
  std::string PackedMembers() {
    try {
      EndOfRun(run, RunEnding{});
    } catch (const ProgramEnded&) {
    }
    const std::string command =
        "python3 -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
        "[print(n, z.read(n).hex()) for n in z.namelist()]' " +
        ShellQuote(Work("WGR_CFB.UP"));
    std::string listed;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return listed;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) listed += chunk;
    ::pclose(pipe);
    return listed;
  }
};

TEST_F(PacketBytesTest, ABetPlacedThroughTheDialoguePacksOnlyItsRecord) {
  if (kOnWindows) GTEST_SKIP() << "the independent ZIP reader is the host's python3";
  ASSERT_TRUE(InstallRealArchivers()) << "the archiver helpers kvunzip and kvzip are not built";
  SetClock("12-01-1999", "12:00:00");
  StartSport();
  run.sport = LoadedFromData(SlotOf(run, Sport::kCollegeFootball).workDir,
                             SamplePacket("COLLEGE FOOTBALL", 12).kavel);
  SlotOf(run, Sport::kCollegeFootball).knownCard = 12;
  SlotOf(run, Sport::kCollegeFootball).knownSportName = "COLLEGE FOOTBALL";
  for (const char* answer : {"1", "2", "40", "Y", "N"}) {
    QueueText(answer);
    QueueKey(KeyEnter());
  }
  BetEntry(run.sport);
  ASSERT_EQ(KeysLeft(), 0u);
  ASSERT_FALSE(ScreensShowing("Pays $40 If It Wins, Costs $44 If It Loses.").empty());
  const std::string dialogue = PackedMembers();

  StraightBetRecord bet;
  bet.playerNumber = 7;
  bet.game = 1;
  bet.team = 2;
  bet.favoriteTeam = 1;
  bet.spread = 3.5f;
  bet.amount = 40;
  StartSport();
  SlotOf(run, Sport::kCollegeFootball).knownCard = 12;
  SlotOf(run, Sport::kCollegeFootball).knownSportName = "COLLEGE FOOTBALL";
  ASSERT_EQ(DeleteFile(Work("WGR_CFB.UP")), 0);
  WriteFileBytes(Work("STRAIT.012"), EncodeStraightBets({bet}));
  const std::string direct = PackedMembers();
  EXPECT_NE(direct.find("STRAIT.012 "), std::string::npos) << direct;
  EXPECT_EQ(dialogue, direct);
}

}  // namespace
