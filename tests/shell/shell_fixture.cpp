/*
 * Builds the surroundings of a shell test and offers readers for what the program drew. SetUp
 * points the program at a temporary directory and starts the console, and TearDown undoes what
 * would outlast the test object. A test then either writes a configuration and packets for a full
 * run, or fills the sport table and work folders directly to begin at the menu. The screen readers
 * count rows and columns from 1.
 */
#include "shell_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include "data/offline_data.h"
#include "platform/file_system.h"
#include "services/screen.h"
#include "shell/run_state.h"
#include "shell/start_up.h"
#include "support/build_programs.h"
#include "support/sample_packets.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

void ShellTest::SetUp() {
  StartHeadlessConsole();
  programDir = temp.path;
  downloadDir = temp.Join("Dl");
  uploadDir = temp.Join("uP");
  MakeDirectory(downloadDir);
  MakeDirectory(uploadDir);
  SetProgramDirForTests(programDir);
  run = RunState{};
}

void ShellTest::TearDown() {
  RunBeforeEachBet({});  // it may hold this test's run state
  SetProgramDirForTests("");
  StopHeadlessConsole();
}

void ShellTest::WriteConfig(const std::string& download, const std::string& upload) {
  // The download directory comes first and the upload directory second, each ended by CR LF.
  WriteFileBytes(temp.Join("KAVEL.CFG"), download + "\r\n" + upload + "\r\n");
}

bool ShellTest::InstallRealArchivers() {
  // The && stops at the first helper that is missing, so after a false result kvzip may not have
  // been tried.
  return InstallBuiltHelper("kvunzip", temp.path) && InstallBuiltHelper("kvzip", temp.path);
}

void ShellTest::InstallFakeArchiver(const std::string& name, const std::string& body) {
  const std::string path = temp.Join(name);
  WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

void ShellTest::PrepareWorkDirectories() {
  run.programDir = programDir;
  run.downloadDir = downloadDir;
  run.uploadDir = uploadDir;
  FillSportTable(run);
  // The folder names come from the slots, so the table must be filled before this loop.
  for (const SportSlot& slot : run.sports) MakeDirectory(slot.workDir);
}

// Needs PrepareWorkDirectories first, for the slot's folder. It neither loads the data nor makes
// the sport current.
void ShellTest::PrepareSport(int sport, const DownloadPacket& packet) {
  WritePacketFiles(SlotOf(run, SportOfNumber(sport)).workDir, packet);
  SlotOf(run, SportOfNumber(sport)).available = true;
}

DownloadPacket SamplePacket(const std::string& sportName, int card) {
  DownloadPacket packet;
  packet.kavel = SampleKavel(sportName, card, {"HAWKS", "OWLS"}, {"HAW", "OWL"});
  OfflineData& kavel = packet.kavel;
  kavel.accountBalance = 1000;
  kavel.seasonYear = 24;
  kavel.maxStraightBet = 100;
  kavel.maxStraightBets = 2;
  kavel.parlaysAllowed = "N";
  kavel.teasersAllowed = "N";
  kavel.playerNumber = 7;
  GameRecord game;
  game.gameDate = "991231";
  game.gameTime = "1900";
  // Team numbers count from 1 in the order of the names above: HAWKS are 1, at home and favoured
  // by 3.5, and OWLS are 2.
  game.homeTeam = 1;
  game.visitorTeam = 2;
  game.favoriteTeam = 1;
  game.spread = 3.5f;
  game.total = 41.5f;
  packet.games = {game};
  packet.gameStats = {GameBetTotals{}};
  return packet;
}

int RowContaining(std::string_view text) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (ScreenRowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

std::string RowRight(int row, int col) {
  std::string text = ScreenRowText(row).substr(static_cast<size_t>(col - 1));
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ScreensShowing(std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& screen : ScreensAtKeyWaits()) {
    if (screen.find(text) != std::string::npos) found.push_back(screen);
  }
  return found;
}

std::vector<std::string> ReadLines(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  // A last line without CR LF is kept, while a closing CR LF adds no empty line: "a\r\nb" gives a
  // and b, "a\r\n" just a.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string ScreenLine(const std::string& screen, int row) {
  size_t start = 0;
  // Each pass moves past one line end, so row 3 takes two passes. The row must exist in the
  // screen. For a last row without a line end the length becomes huge and substr cuts it to what
  // is left.
  for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}
