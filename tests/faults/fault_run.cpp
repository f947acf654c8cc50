/*
 * Drives whole runs of the program inside a test: a temporary folder holds the config file and the
 * helper archivers, queued keys stand in for the user, and a headless console keeps the screens.
 * SetUp calls NewRun and then lays out the folders; a test queues keys, may arm actions with
 * AtKeyWait, and calls Run, which works on the shared run state. The observer set in NewRun fires
 * an armed action once its text is on the screen. The free functions build a card, queue the
 * answers of the bet dialogue, and read folders and upload archives back for comparison.
 */
#include "fault_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "data/offline_data.h"
#include "platform/file_system.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/program.h"
#include "shell/run_state.h"
#include "shell/start_up.h"
#include "support/build_programs.h"
#include "support/file_times.h"
#include "support/sample_packets.h"
#include "support/shell_quote.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

#ifdef _WIN32
#include "platform/windows/child_process.h"
#endif

void FaultRun::SetUp() {
  NewRun();
  downloadDir = temp.Join("download");
  uploadDir = temp.Join("upload");
  MakeDirectory(downloadDir);
  MakeDirectory(uploadDir);
  WriteFileBytes(temp.Join("KAVEL.CFG"), downloadDir + "\r\n" + uploadDir + "\r\n");
  // With && the second helper is not tried once the first has failed. The result is kept instead
  // of failing SetUp, so a test that depends on the archivers can look at archiversThere.
  archiversThere =
      InstallBuiltHelper("kvunzip", temp.path) && InstallBuiltHelper("kvzip", temp.path);
  SetProgramDirForTests(temp.path);
}

void FaultRun::NewRun() {
  StartHeadlessConsole();
  SetClock("09-01-1993", "12:00:00");
  run = RunState{};
  triggers.clear();
  // The observer reads the member at the time of a key wait, so actions armed after NewRun are
  // seen too. An action must not call AtKeyWait or NewRun: either would change the vector while
  // this loop walks it.
  SetKeyWaitObserver([this] {
    const std::string screen = ScreenText();
    for (Trigger& trigger : triggers) {
      if (trigger.done || screen.find(trigger.text) == std::string::npos) continue;
      // Marked before the action runs, so an action that itself leads to another key wait does not
      // start again.
      trigger.done = true;
      trigger.action();
    }
  });
}

void FaultRun::TearDown() {
  SetProgramDirForTests("");
  StopHeadlessConsole();
  SetClock("", "");
}

int FaultRun::Run() { return RunProgram(run); }

void FaultRun::ForgetEarlierRuns() {
  // A work directory that does not exist gives an empty list, so sports without an earlier run
  // need no check.
  for (int sport = 1; sport <= 4; ++sport) {
    for (const FileSize& file : FilesIn(WorkDir(sport))) ::unlink(Work(sport, file.name).c_str());
  }
}

// NewRun clears the triggers, so actions are armed after it and before Run.
void FaultRun::AtKeyWait(std::string_view text, std::function<void()> action) {
  triggers.push_back(Trigger{std::string(text), std::move(action)});
}

std::string FaultRun::WorkDir(int sport) const {
  // The first entry is filler, so that sports 1 to 4 index the table directly.
  static const char* const kWorkDirs[] = {"", "WGR_PFB", "WGR_CFB", "WGR_PBB", "WGR_CBB"};
  return temp.Join(kWorkDirs[sport]);
}

DownloadPacket OpenCardPacket(const std::string& sportName, int card) {
  DownloadPacket packet;
  packet.kavel =
      SampleKavel(sportName, card, {"HAWKS", "OWLS", "BEARS", "WOLVES", "FOXES", "STAGS"});
  OfflineData& k = packet.kavel;
  k.accountBalance = 5000;
  k.seasonYear = 93;
  k.maxStraightBet = 100;
  k.maxStraightBets = 0;
  k.parlaysAllowed = "Y";
  k.maxParlayBet = 50;
  k.maxParlays = 0;
  k.teasersAllowed = "N";
  k.playerNumber = 42;
  const float odds[] = {0, 0, 2.6f, 6, 10, 12.25f, 20, 35, 50, 100, 200};
  std::copy(std::begin(odds), std::end(odds), std::begin(k.parlayOdds));
  // games and gameStats grow together, one entry of each per game, so their indexes match.
  for (int g = 1; g <= 3; ++g) {
    packet.games.push_back(SampleGame(g));
    packet.gameStats.push_back(GameBetTotals{});
  }
  return packet;
}

void QueueBetLine() { QueueKeys({KeyDown(), KeyDown(), KeyDown(), KeyEnter()}); }

void QueueAnswer(std::string_view text, int width) {
  QueueText(text);
  if (static_cast<int>(text.size()) < width) QueueKey(KeyEnter());
}

StraightBetRecord StoredStraightBet(int team, int amount) {
  StraightBetRecord bet;
  bet.playerNumber = 42;
  bet.game = 1;
  bet.team = static_cast<int16_t>(team);
  bet.favoriteTeam = 2;
  bet.spread = 3.5f;
  bet.amount = amount;
  return bet;
}

void QueueStraightBet(int game, int team, int amount, std::string_view another) {
  QueueAnswer(std::to_string(game), 2);
  QueueAnswer(std::to_string(team), 4);
  QueueAnswer(std::to_string(amount), 4);
  QueueAnswer("Y", 2);
  QueueAnswer(another, 2);
}

void QueueParlay(int amount, std::string_view another) {
  QueueAnswer("2", 3);  // picks
  // The amount field is 3 wide here but 4 in QueueStraightBet: 100 fills this one and gets no
  // Enter, while there it gets one.
  QueueAnswer(std::to_string(amount), 3);
  QueueAnswer("1", 2);  // game 1, visitor
  QueueAnswer("1", 4);
  QueueAnswer("Y", 2);
  QueueAnswer("2", 2);  // game 2, visitor
  QueueAnswer("3", 4);
  QueueAnswer("Y", 2);
  QueueAnswer("Y", 2);  // save it
  QueueAnswer(another, 2);
}

std::vector<std::string> ScreensShowing(std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& screen : ScreensAtKeyWaits())
    if (screen.find(text) != std::string::npos) found.push_back(screen);
  return found;
}

std::string ZipMember(const std::string& zipPath, const std::string& name) {
  // The archive is unpacked whole into a folder of its own and one file is read from that. A
  // failed unpack gives an empty string as well.
  TempDir out;
#ifdef _WIN32
  // Windows has no /bin/sh: the helper by its argument list, its output dropped.
  const std::string tool = JoinPath(TALLYROOM_BIN_DIR, ProgramFileName("kvunzip"));
  if (RunChildProcess(tool, {tool, "-o", zipPath, out.path}, [](std::string_view) {}) != 0)
    return {};
#else
  const std::string command = ShellQuote(std::string(TALLYROOM_BIN_DIR) + "/kvunzip") + " -o " +
                              ShellQuote(zipPath) + " " + ShellQuote(out.path) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
#endif
  return ReadFileBytes(out.Join(name));
}

std::vector<FileSize> FilesIn(const std::string& dir) {
  std::vector<FileSize> files;
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return files;
  while (const dirent* entry = ::readdir(handle)) {
    struct stat st {};
    const std::string path = dir + "/" + entry->d_name;
    // stat follows links, so a link to an ordinary file counts as one. Folders drop out here, "."
    // and ".." among them.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      files.push_back(FileSize{entry->d_name, static_cast<long long>(st.st_size)});
  }
  ::closedir(handle);
  // readdir promises no order; sorting by name makes two listings comparable.
  std::sort(files.begin(), files.end(),
            [](const FileSize& a, const FileSize& b) { return a.name < b.name; });
  return files;
}

FolderState TakeFolder(const std::string& dir) {
  FolderState state;
  for (const FileSize& file : FilesIn(dir)) {
    const std::string path = dir + "/" + file.name;
    state.files.push_back({file.name, ReadFileBytes(path), TimesOf(path)});
  }
  return state;
}

void PutBackFolder(const std::string& dir, const FolderState& state) {
  MakeDirectory(dir);
  for (const FileSize& file : FilesIn(dir)) ::unlink((dir + "/" + file.name).c_str());
  for (const FolderState::File& file : state.files) {
    const std::string path = dir + "/" + file.name;
    WriteFileBytes(path, file.bytes);
    // Set after the write, which would otherwise leave the current time. The access time is given
    // the modification time too.
    SetTimesOf(path, {file.modified.modifySeconds, file.modified.modifyNanoseconds,
                      file.modified.modifySeconds, file.modified.modifyNanoseconds});
  }
}

std::map<int, int> StraightAmountsInUploads(const std::string& uploadDir, std::string_view code,
                                            const std::string& member) {
  std::map<int, int> amounts;
  const std::string stem = "WGR_" + std::string(code);
  for (const FileSize& file : FilesIn(uploadDir)) {
    if (!file.name.starts_with(stem) || !file.name.ends_with(".UP")) continue;
    const std::string bytes = ZipMember(uploadDir + "/" + file.name, member);
    // Records lie back to back. A tail shorter than one record is not decoded, and an archive that
    // did not unpack adds nothing.
    for (size_t at = 0; at + kStraightBetSize <= bytes.size(); at += kStraightBetSize) {
      StraightBetRecord bet;
      DecodeStraightBet(reinterpret_cast<const uint8_t*>(bytes.data()) + at, bet);
      ++amounts[bet.amount];
    }
  }
  return amounts;
}
