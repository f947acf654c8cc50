/*
 * Builds throwaway installations on disk and reads back which bets they hold. MakeInstallation
 * lays out the folders and programs, PutDownloadPacket adds a card, and CopyInstallation clones
 * the result for a run. Once the program has stopped, UploadedBets unpacks the upload packets with
 * the installation's own kvunzip and tallies text keys. BetKey makes its key through the same
 * StraightKey, so the sweep can look an expected bet up in that tally. Unpacking goes through one
 * scratch folder under the root, so two tallies must not run on the same installation at once.
 */
#include "installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/bet_files.h"
#include "data/bet_records.h"
#include "support/sample_packets.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrograms[] = {"tallyroom", "kvunzip", "kvzip"};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char above 127 can have.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

bool IsProgram(const std::string& name) {
  for (const char* program : kPrograms) {
    if (name == program) return true;
  }
  return false;
}

// Two CRLF lines, the download folder and then the upload folder. Both contain the root, so each
// installation needs its own file.
bool WriteConfig(const Installation& install) {
  return WriteBytes(install.ProgramDir() + "/KAVEL.CFG",
                    install.root + "/download\r\n" + install.UploadDir() + "\r\n");
}

// kvunzip from the installation, run by its argument list with its output dropped.
bool Unpack(const Installation& install, const std::string& zipPath, const std::string& dir) {
  const std::string tool = install.ProgramDir() + "/kvunzip";
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(tool.c_str(), tool.c_str(), "-o", zipPath.c_str(), dir.c_str(),
          static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves the stdio buffers inherited through fork
    // unflushed, and 127 makes the parent report failure.
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated until the child's status is in.
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only file name, game, team and amount make the key; records that differ just in player or spread
// count as the same bet.
std::string StraightKey(const std::string& fileName, const StraightBetRecord& bet) {
  return fileName + " game " + std::to_string(bet.game) + " team " + std::to_string(bet.team) +
         " $" + std::to_string(bet.amount);
}

void AddBetsOfFile(const std::string& path, const std::string& name,
                   std::map<std::string, int>& bets) {
  const std::string bytes = ReadBytes(path);
  if (name.starts_with("STRAIT.")) {
    // Stops before an incomplete last record: two and a half records give two bets.
    for (size_t at = 0; at + kStraightBetSize <= bytes.size(); at += kStraightBetSize) {
      StraightBetRecord bet;
      DecodeStraightBet(reinterpret_cast<const uint8_t*>(bytes.data()) + at, bet);
      ++bets[StraightKey(name, bet)];
    }
    // Leftover bytes get a key that no confirmed bet has, so Judge reports them as uploaded but
    // never confirmed.
    if (bytes.size() % kStraightBetSize != 0) ++bets[name + " with a part of a record"];
  } else if (name.starts_with("OVER.")) {
    for (const OverUnderBetRecord& bet : ReadOverUnderBets(path)) {
      ++bets[name + " game " + std::to_string(bet.game) + " " + bet.side + " $" +
             std::to_string(bet.amount)];
    }
  } else if (name.starts_with("PARLAY.") || name.starts_with("TEASER.")) {
    for (const ComboBet& bet : ReadComboBets(path)) {
      ++bets[name + " of " + std::to_string(bet.picks.size()) + " picks $" +
             std::to_string(bet.header.amount)];
    }
  }
}

// The bets of one packet, added to the tally.
void AddBetsOfPacket(const Installation& install, const std::string& packet,
                     std::map<std::string, int>& bets) {
  const std::string dir = install.root + "/unpacked";
  // Members left from another packet would be counted as this one's, so the folder is emptied
  // first.
  RemoveTree(dir);
  fs::create_directory(dir);
  if (!Unpack(install, packet, dir)) {
    ++bets["unreadable packet " + fs::path(packet).filename().string()];
  } else {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) {
        // Upper case lets a member named in small letters match the prefixes and share the key of
        // its capital spelling.
        AddBetsOfFile(entry.path().string(), Upper(entry.path().filename().string()), bets);
      }
    }
  }
  RemoveTree(dir);
}

// The record as the program is expected to write it, for a byte search by BetOnDisk. Every field
// counts: player 42 is the one set in OpenProFootballCard, and the favourite is team 2 * game, so
// game 1 has team 2 and game 3 has team 6. The card is not in the bytes.
std::string StoredBytes(const StraightBet& bet) {
  StraightBetRecord record;
  record.playerNumber = 42;
  record.game = static_cast<int16_t>(bet.game);
  record.team = static_cast<int16_t>(bet.team);
  record.favoriteTeam = static_cast<int16_t>(2 * bet.game);
  record.spread = 3.5f;
  record.amount = bet.amount;
  std::string bytes(kStraightBetSize, '\0');
  EncodeStraightBet(record, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

}  // namespace

DownloadPacket OpenProFootballCard(int card) {
  DownloadPacket packet;
  packet.kavel =
      SampleKavel("PRO FOOTBALL", card, {"HAWKS", "OWLS", "BEARS", "WOLVES", "FOXES", "STAGS"},
                  {"HAW", "OWL", "BEA", "WOL", "FOX", "STA"});
  OfflineData& k = packet.kavel;
  k.accountBalance = 5000;
  k.seasonYear = 99;
  k.maxStraightBet = 100;
  k.maxStraightBets = 0;
  k.parlaysAllowed = "N";
  k.teasersAllowed = "N";
  k.playerNumber = 42;
  for (int g = 1; g <= 3; ++g) {
    GameRecord game = SampleGame(g);
    game.gameDate = "991231";  // never closes
    game.gameTime = "2300";
    packet.games.push_back(game);
    // One entry per game, which keeps both lists the same length and order.
    packet.gameStats.push_back(GameBetTotals{});
  }
  return packet;
}

bool PutDownloadPacket(const Installation& install, const std::vector<PacketMember>& members) {
  const std::string path = install.DownloadPacket();
  if (!WriteZipArchive(path, members)) return false;
  timespec times[2];
  // Set after the archive is written, since writing stamps the file with the current time. Both
  // access and modification time go back 3600 seconds.
  times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool MakeInstallation(const std::string& binDir, const std::string& root, Installation& made) {
  // Comes first because ProgramDir and UploadDir are derived from it.
  made.root = root;
  std::error_code error;
  for (const std::string& dir : {root, made.ProgramDir(), root + "/download", made.UploadDir()}) {
    fs::create_directories(dir, error);
    if (error) return false;
  }
  for (const char* name : kPrograms) {
    const std::string from = binDir + "/" + name;
    const std::string to = made.ProgramDir() + "/" + name;
    fs::create_hard_link(from, to, error);
    // A hard link cannot cross file systems, for one. A successful copy clears the error, so the
    // next check judges the last attempt.
    if (error) fs::copy_file(from, to, error);
    if (error) return false;
  }
  return WriteConfig(made);
}

// The new root must lie outside the source, or the walk would meet its own copies. It should also
// be fresh, because copy_file without options fails on a file that already exists.
bool CopyInstallation(const Installation& from, const std::string& root, Installation& copy) {
  copy.root = root;
  std::error_code error;
  fs::create_directories(root, error);
  if (error) return false;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from.root)) {
    const fs::path relative = fs::relative(entry.path(), from.root);
    const fs::path target = fs::path(root) / relative;
    // Tested before is_directory, which follows links and would turn a link to a folder into a
    // real folder.
    if (entry.is_symlink()) {
      fs::copy_symlink(entry.path(), target, error);
    } else if (entry.is_directory()) {
      fs::create_directory(target, error);
    } else if (IsProgram(relative.filename().string()) && relative.parent_path() == "prog") {
      // Only programs directly in prog are linked; a file of the same name elsewhere is copied
      // like the rest.
      fs::create_hard_link(entry.path(), target, error);
    } else if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), target, error);
      // The copy keeps the times: which packet is the newer is part of what a start reads.
      const fs::file_time_type written = fs::last_write_time(entry.path(), error);
      if (!error) fs::last_write_time(target, written, error);
    }
    if (error) return false;
  }
  // Must follow the walk: it replaces the copied KAVEL.CFG, which still names the source's
  // folders, and writing it earlier would make copy_file fail.
  return WriteConfig(copy);
}

std::vector<std::string> ProgramEnvironment(const Installation& install) {
  return {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + install.root,
          "PATH=/usr/bin:/bin"};
}

// Fields that StraightKey does not read stay unset here. Card 14, game 1, team 2 and amount 11
// give "STRAIT.014 game 1 team 2 $11".
std::string BetKey(const StraightBet& bet) {
  StraightBetRecord record;
  record.game = static_cast<int16_t>(bet.game);
  record.team = static_cast<int16_t>(bet.team);
  record.amount = bet.amount;
  return StraightKey(BetFileName(kStraitBase, bet.card), record);
}

std::map<std::string, int> UploadedBets(const Installation& install,
                                        const std::vector<std::string>& keptPackets) {
  std::map<std::string, int> bets;
  std::vector<std::string> packets = keptPackets;
  std::error_code error;
  // With the error code given, an upload folder that cannot be opened is walked as empty, leaving
  // just the kept packets.
  for (const fs::directory_entry& entry : fs::directory_iterator(install.UploadDir(), error)) {
    const std::string name = entry.path().filename().string();
    // Hidden files are the program's half-written copies, never a packet for the board.
    if (name.starts_with(".") || !Upper(name).ends_with(".UP")) continue;
    packets.push_back(entry.path().string());
  }
  // All packets share one tally, so a bet held by two of them counts 2, which Judge takes as one
  // duplicate. A path listed twice is also counted twice.
  for (const std::string& packet : packets) AddBetsOfPacket(install, packet, bets);
  return bets;
}

// Looks for the raw record in each file first, then inside the archives, where compression can
// hide those bytes.
bool BetOnDisk(const Installation& install, const StraightBet& bet) {
  const std::string record = StoredBytes(bet);
  std::vector<std::string> packets;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install.root, error)) {
    if (!entry.is_regular_file() || IsProgram(entry.path().filename().string())) continue;
    const std::string bytes = ReadBytes(entry.path().string());
    if (bytes.find(record) != std::string::npos) return true;
    // Archives are known by the ZIP signature rather than by name, so hidden or renamed packets
    // are looked into as well.
    if (bytes.starts_with("PK\x03\x04")) packets.push_back(entry.path().string());
  }
  // Waits until the walk is over, because AddBetsOfPacket creates and removes a folder inside the
  // tree being walked.
  for (const std::string& packet : packets) {
    std::map<std::string, int> bets;
    AddBetsOfPacket(install, packet, bets);
    if (bets.count(BetKey(bet)) > 0) return true;
  }
  return false;
}

// Failures are dropped, and a path that does not exist is no error, so callers may clear a folder
// before its first use.
void RemoveTree(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}
