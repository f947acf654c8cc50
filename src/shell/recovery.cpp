// The way of a confirmed bet from its bet file to the upload directory, safe at every
// instruction. Each sport's work directory holds a journal (BETS.JNL, shell/bet_journal.h),
// rewritten whole by a rename that is flushed with its folder before each step it announces,
// so that a start reads what was under way instead of guessing from which files are there.
// Every change of a bet's home is the rename of a whole file, flushed with its folder.
//
// States, each with the one home of the run's bets that the next start reads:
//   begun       CARD, DOWNLOAD (the download packet's time) and SETTINGS, written before the
//               sport's first bet of the run is stored (until then the work directory holds no
//               bet, and a start or a run without bets writes no journal): the bets are in the
//               bet files of that card in the work directory. The next start packs and
//               delivers them (RecoverInterruptedBets).
//   joining     JOINING name, with the begun state's lines, written at the sport's first
//               load: the bets of an upload packet of this card and player (each of its bets
//               names the player; a packet holding another's is never joined), newer than the
//               download packet or delivered by this start (the player has not been online
//               since), claimed by this copy under the upload directory's lock, unpacked
//               into the staging folder, are being renamed into the bet files before any bet of
//               this run is placed. Their home is still that packet: a start that finds no
//               JOINED packs nothing from here. A rename that fails takes the join back (the
//               files moved in are removed, then the begun state is written); where that fails
//               too, the run ends before any bet and its end packs nothing from here either.
//   joined      JOINED: the bet files hold that packet's bets first; this run's packet, which
//               holds them all, goes to that packet's name and replaces it, while the packet
//               there is still the one claimed; when it is not, its bets are no longer there
//               and this run's packet takes a name of its own.
//   The claim   a hidden file beside the packet (.JOIN.WGR_PFB.UP) naming the claimant's work
//               directory and the packet's length and check number, written before JOINING and
//               removed after DELIVERED or when the join is given up. While the packet is still
//               that one, no other copy joins or replaces it (two program folders on one upload
//               directory would both join it, and the first one's bets be replaced); a claim
//               whose packet has changed since is spent, so one left by a stop blocks nothing
//               once its claimant has delivered.
//   delivering  DELIVERING name length check: under the upload directory's lock, the packet
//               is copied there under a hidden name and renamed to that name: over the packet
//               it replaces (a joined or an older one), else only while the name is free, and
//               to the next name when it is not. A start after a stop looks under the name:
//               the packet of that length and check number is this one (delivered); anything
//               else means the copy never got there, and the name is chosen again. Nothing is
//               ever added twice; a packet is replaced only under the lock, and only when its
//               bets joined this run under its claim or it is older than the download packet
//               and no other copy's claim holds it.
//   delivered   DELIVERED: the packet in the upload directory is the bets' home; the start
//               empties the work directory, the journal last.
// Moves: begun [-> joining -> joined] -> delivering -> delivered, at the end of the run or,
// when the run stopped before that, at the next start.
//
// What is on the disk when. A power loss keeps only what was flushed: a file's bytes after its
// flush, a new name, a rename or a removal after a flush of its folder. Each step relies on:
//   a bet       its bet file flushed (and, for a new file, the work directory) before the
//               place-another question (data/bet_files.cpp);
//   the journal written under a hidden name, flushed, renamed, the folder flushed, before the
//               step it announces is taken (services/durable_file.h);
//   a work directory  the program folder flushed once the start has renamed the staging
//               folders into place or made the directories, before any bet is stored there
//               (UnpackPackets): a name that is not on the disk could come back as the
//               staging folder, which the next start removes unread; and before that
//               rename each removal in the staging folder (a member named like one of the
//               program's files) flushed with the folder, so that no such member comes back
//               in the work directory as a bet; the download packet's files themselves are
//               left to the system's write-back (the packet is unpacked again at every
//               start), but for KAVEL.DAT, whose sport name a recovery's packet carries:
//               it is flushed before the first bet's journal is written;
//   JOINED      the joined files' bytes: kvunzip flushes each file it unpacks and the staging
//               folder before it reports success, and each rename into the work directory is
//               flushed with both folders before JOINED is written;
//   DELIVERED   the packet under its name: kvzip flushes the packet and its folder, the copy
//               in the upload directory is flushed before its rename and the directory after
//               it, and only then is DELIVERED written; the start empties a work directory
//               only once DELIVERED is on the disk.
// Windows flushes files (FlushFileBuffers) and writes each rename through; it cannot flush a
// folder, so there the renames' own write-through is what the steps rely on.
//
// A file the journal relies on that cannot be looked at or read (a failing disk) is never taken
// for a missing one: the step ends with the error and the bets stay where they are.
//
// Staging: a packet is unpacked into the folder beside the work directory (WGR_PFB.NEW), so
// that a packet refused half-way leaves nothing behind; a download packet's folder then takes
// the work directory's place by one rename, after the start has moved the old directory aside
// whole (WGR_PFB.OLD, removed once the menu is shown). Where either rename cannot be made (a
// folder of the player's in the work directory), the old files are deleted one by one, the
// journal last, and the packet's files are moved in one by one. A folder of either name that a
// stopped run left is removed at the next start; neither is ever read for bets.
#include "shell/recovery.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "console/messages.h"
#include "data/bet_file_kinds.h"
#include "data/bet_files.h"
#include "data/offline_data.h"
#include "data/schedule_file.h"
#include "services/dos_errors.h"
#include "services/durable_file.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"
#include "services/screen.h"
#include "shell/bet_journal.h"
#include "shell/dos_window.h"
#include "shell/messages.h"
#include "shell/program_folder.h"
#include "shell/run_state.h"
#include "shell/staging.h"
#include "shell/upload_packet.h"

namespace {

// A regular file's bytes; nothing for anything else (a pipe would never end) or for no file.
// A file that cannot be looked at or read fails to the error handler: it may hold bets.
std::string ReadBytes(const std::string& path) {
  FileStatus status;
  const FileError error = StatusOfName(path, status);
  if (error == FileError::kNotFound || error == FileError::kNotDirectory) return {};
  if (error != FileError::kNone) FailWith(error);
  if (status.kind != FileKind::kRegular) return {};
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

struct WholeFile {
  std::string name;
  std::string bytes;  // the whole entries
  size_t length = 0;  // the file's length, a cut entry included
};

// The whole entries of the bet files of one card in the directory, by file name.
std::vector<WholeFile> WholeBetFiles(const std::string& dir, int card) {
  std::vector<WholeFile> files;
  for (const BetFileKind& kind : kBetFileKinds) {
    const std::string name = BetFileName(kind.base, card);
    const std::string bytes = ReadBytes(JoinPath(dir, name));
    const size_t whole = WholeLength(bytes, kind);
    if (whole > 0) files.push_back(WholeFile{name, bytes.substr(0, whole), bytes.size()});
  }
  return files;
}

// The failure number for a DOS error code of a file operation.
int FailureNumberForCode(int code) {
  for (const FileError error :
       {FileError::kNoSpace, FileError::kReadOnly, FileError::kPermission}) {
    if (code == DosErrorFromFileError(error)) return FailureNumberFor(error);
  }
  return kFailDeviceIo;
}

// The names of the directory's files, the hidden ones too: one listing serves every look of the
// recovery at a work directory, which may hold thousands of a download packet's files. A file
// the listing could not look at may be a bet file: the start ends with the error.
std::vector<std::string> FilesOf(const std::string& dir) {
  SearchBuffer search;
  FindEveryName(search, dir, kAttrHidden);
  if (search.unreadableEntryError != 0) Fail(FailureNumberForCode(search.unreadableEntryError));
  return std::move(search.matches);
}

// The cards that bet files of ours in the directory are named for and hold bets, each once.
std::vector<int> CardsWithBets(const std::string& dir, const std::vector<std::string>& files) {
  // The bet files in the order of their names, whatever order the listing gave.
  std::vector<std::string> betFiles;
  for (const std::string& name : files) {
    if (IsHiddenName(name)) continue;
    for (const BetFileKind& kind : kBetFileKinds) {
      if (CardOfName(name, kind) != 0) {
        betFiles.push_back(name);
        break;
      }
    }
  }
  std::sort(betFiles.begin(), betFiles.end());
  std::vector<int> cards;
  for (const std::string& name : betFiles) {
    for (const BetFileKind& kind : kBetFileKinds) {
      const int card = CardOfName(name, kind);
      if (card != 0 && std::find(cards.begin(), cards.end(), card) == cards.end())
        cards.push_back(card);
    }
  }
  std::erase_if(cards, [&dir](int card) { return WholeBetFiles(dir, card).empty(); });
  return cards;
}

// What the directory's KAVEL.DAT tells of the sport (its card and name), when it still reads.
void LearnSportQuietly(RunState& run, Sport sport) {
  SlotOf(run, sport).knownCard = 0;
  SlotOf(run, sport).knownSportName = SlotOf(run, sport).title;
  try {
    const LoadedSport loaded = LoadSportData(sport, SlotOf(run, sport).workDir);
    SlotOf(run, sport).knownCard = loaded.card;
    SlotOf(run, sport).knownSportName = loaded.data.sportName;
  } catch (const SportDataUnusable&) {
  } catch (const ProgramFailure&) {
  }
}

// The card of the bets a run left unpacked in the sport's work directory; 0 when there are
// none. The journal names it; a directory without one (left by an older version of the
// program) is judged by its files: a packet without the unsent mark beside them was delivered,
// and among bet files of several cards the one of KAVEL.DAT's card goes (the sport is learnt).
int UnpackedCard(RunState& run, Sport sport, const BetJournal& journal,
                 const std::vector<std::string>& files) {
  const std::string& dir = SlotOf(run, sport).workDir;
  if (journal.there) {
    // A join that did not finish was made before any bet: the packet still holds those bets.
    if (journal.delivered || (!journal.joining.empty() && !journal.joined)) return 0;
    return WholeBetFiles(dir, journal.card).empty() ? 0 : journal.card;
  }
  const bool packetDelivered = FileExists(JoinPath(dir, SlotOf(run, sport).uploadPacketName)) &&
                               !FileExists(JoinPath(dir, kUnsentMark));
  if (packetDelivered) return 0;
  const std::vector<int> cards = CardsWithBets(dir, files);
  if (cards.empty()) return 0;
  LearnSportQuietly(run, sport);
  const int known = SlotOf(run, sport).knownCard;
  for (const int card : cards) {
    if (known > 0 && CardExtension(card) == CardExtension(known)) return known;
  }
  return cards.front();
}

// Bet files cut inside an entry (a power loss during a write) keep their whole entries only,
// so that the packet holds nothing the board cannot read.
void CutToWholeEntries(const std::string& dir, const std::vector<WholeFile>& files) {
  for (const WholeFile& file : files) {
    if (file.length != file.bytes.size()) ReplaceFileDurably(JoinPath(dir, file.name), file.bytes);
  }
}

// Bets that a run of an older version of the program kept under hidden names are in the packet
// it delivered at that start.
void ForgetHiddenCopies(const std::string& dir, std::vector<std::string>& files) {
  const std::string pattern = HiddenName("CARRY.*");
  std::erase_if(files, [&](const std::string& name) {
    if (!NameMatchesPattern(pattern, name)) return false;
    RemoveDurably(JoinPath(dir, name));
    return true;
  });
}

// The bet files of an upload packet, unpacked into the staging folder: all of the card, of this
// player, whole. False when it is not a packet whose bets can join this run.
bool StageJoinablePacket(RunState& run, Sport sport, const std::string& packetPath, int card,
                         int player, std::vector<WholeFile>& files) {
  const std::string staging = StagingFolder(run, sport);
  if (!MakeEmptyStaging(staging)) return false;
  const ChildCommand command = HelperCommand("kvunzip", {"-o", packetPath, staging});
  if (RunInDosWindow(command, "DOS Window : Decompressing Your Earlier Upload Packet") != 0) {
    return false;
  }
  std::vector<std::string> names;
  if (ListDirectory(staging, names) != FileError::kNone) return false;
  for (const std::string& name : names) {
    if (name == "KVCONFIG.DAT") continue;
    bool ours = false;
    for (const BetFileKind& kind : kBetFileKinds) {
      if (CardOfName(name, kind) == 0) continue;
      if (CardExtension(CardOfName(name, kind)) != CardExtension(card)) return false;
      const std::string bytes = ReadBytes(JoinPath(staging, name));
      if (WholeLength(bytes, kind) != bytes.size()) return false;
      if (!EveryEntryOfPlayer(bytes, kind, player)) return false;
      if (!bytes.empty()) files.push_back(WholeFile{name, bytes, bytes.size()});
      ours = true;
    }
    if (!ours) return false;
  }
  return !files.empty();
}

// Joined straight bets count in the game totals, as if placed in this run.
void CountJoinedStraightBets(const LoadedSport& loaded, const std::vector<WholeFile>& files) {
  DataFile gameStat;
  if (!OpenGameStat(loaded, gameStat)) return;
  const std::vector<GameRecord> games = ReadAllGames(loaded.workDir, loaded.card);
  for (const WholeFile& file : files) {
    if (file.name.starts_with(kStraitBase)) {
      for (size_t at = 0; at + kStraightBetSize <= file.bytes.size(); at += kStraightBetSize) {
        StraightBetRecord bet;
        DecodeStraightBet(reinterpret_cast<const uint8_t*>(file.bytes.data()) + at, bet);
        if (bet.game < 1 || static_cast<size_t>(bet.game) > games.size()) continue;
        GameBetTotals totals = ReadGameTotals(gameStat, bet.game);
        AddTeamBetToTotals(totals, games[bet.game - 1], bet.team, bet.amount);
        WriteGameTotals(gameStat, bet.game, totals);
      }
    } else if (file.name.starts_with(kOverBase)) {
      for (size_t at = 0; at + kOverUnderBetSize <= file.bytes.size(); at += kOverUnderBetSize) {
        OverUnderBetRecord bet;
        DecodeOverUnderBet(reinterpret_cast<const uint8_t*>(file.bytes.data()) + at, bet);
        if (bet.game < 1 || static_cast<size_t>(bet.game) > games.size()) continue;
        GameBetTotals totals = ReadGameTotals(gameStat, bet.game);
        AddOverUnderBetToTotals(totals, bet.side, bet.amount);
        WriteGameTotals(gameStat, bet.game, totals);
      }
    }
  }
  CloseDataFile(gameStat);
}

// A join that could not finish is taken back before any bet of the run is placed: the files
// already moved in leave the work directory, which held no bet of the card before, and the
// journal goes back to the begun state; the packet stays the home of its bets. Where that
// cannot be done the run ends, its journal still at JOINING: neither the end of the run nor
// the next start packs what is there.
void TakeBackJoin(RunState& run, Sport sport, const std::vector<WholeFile>& moved,
                  BetJournal& journal) {
  const std::string& dir = SlotOf(run, sport).workDir;
  const std::string joining = journal.joining;
  RemoveStaging(StagingFolder(run, sport));
  for (const WholeFile& file : moved) {
    if (const int code = RemoveDurably(JoinPath(dir, file.name)); code != 0) {
      Fail(FailureNumberForCode(code));
    }
  }
  journal.joining.clear();
  journal.carried.clear();
  journal.joined = false;
  if (const int code = WriteBetJournal(dir, journal); code != 0) Fail(FailureNumberForCode(code));
  GiveUpEarlierPacketClaim(run, sport, joining);
}

// The bets of an earlier packet in the upload directory join this run when that packet is of
// the card now current, of this player, and newer than the download packet or delivered by this
// start (whatever the times say, the player has not been online since); its name is kept in
// the journal, to which this run's packet then goes.
void JoinEarlierPacket(RunState& run, Sport sport, const LoadedSport& loaded, BetJournal& journal) {
  const std::string& dir = SlotOf(run, sport).workDir;
  for (const std::string& name : UploadNames(run, sport)) {
    const std::string packetPath = JoinPath(run.uploadDir, name);
    FileStatus status;
    if (StatusOfName(packetPath, status) != FileError::kNone || status.kind != FileKind::kRegular ||
        !(SlotOf(run, sport).deliveredAtStart == name ||
          NewerThanDownload(journal, status.times.modifySeconds, status.times.modifyNanoseconds))) {
      continue;
    }
    // Only one copy of the program joins a packet: another copy on this upload directory
    // leaves it to the one that claimed it.
    if (!ClaimEarlierPacket(run, sport, name)) continue;
    std::vector<WholeFile> files;
    const bool joinable =
        StageJoinablePacket(run, sport, packetPath, loaded.card, loaded.data.playerNumber, files);
    if (!joinable) {
      RemoveStaging(StagingFolder(run, sport));
      GiveUpEarlierPacketClaim(run, sport, name);
      continue;
    }
    journal.joining = name;
    journal.carried.clear();
    for (const WholeFile& file : files) {
      journal.carried += (journal.carried.empty() ? "" : " ") + file.name + "=" +
                         std::to_string(file.bytes.size());
    }
    if (WriteBetJournal(dir, journal) != 0) {
      RemoveStaging(StagingFolder(run, sport));
      GiveUpEarlierPacketClaim(run, sport, name);
      return;
    }
    SlotOf(run, sport).journalOwed = false;
    for (size_t moved = 0; moved < files.size(); ++moved) {
      const WholeFile& file = files[moved];
      if (RenameDurably(JoinPath(StagingFolder(run, sport), file.name), JoinPath(dir, file.name)) !=
          0) {
        TakeBackJoin(run, sport, {files.begin(), files.begin() + static_cast<ptrdiff_t>(moved)},
                     journal);
        return;
      }
    }
    journal.joined = true;
    if (WriteBetJournal(dir, journal) != 0) {
      TakeBackJoin(run, sport, files, journal);
      return;
    }
    RemoveStaging(StagingFolder(run, sport));
    CountJoinedStraightBets(loaded, files);
    return;
  }
}

int64_t downloadTime[2][kSportCount];

// The journal's first state for the sport's card: the download packet's time and the settings.
BetJournal BegunJournal(RunState& run, Sport sport, int card) {
  BetJournal journal;
  journal.card = card;
  journal.downloadSeconds = downloadTime[0][SportIndex(sport)];
  journal.downloadNanoseconds = downloadTime[1][SportIndex(sport)];
  journal.allowLineChange = YesNoText(run.allowLineChange);
  journal.tolerance = ToleranceConfigText(run.lineTolerance);
  return journal;
}

// Before the first bet of a sport whose journal is still owed is stored. A failure leaves the
// work directory without a journal, which the next start judges by its files.
void WriteOwedJournal(RunState& run, const LoadedSport& loaded) {
  for (const Sport s : kSports) {
    if (!SlotOf(run, s).journalOwed || SlotOf(run, s).workDir != loaded.workDir) continue;
    SlotOf(run, s).journalOwed = false;
    FlushFileDurably(JoinPath(SlotOf(run, s).workDir, "KAVEL.DAT"));
    WriteBetJournal(SlotOf(run, s).workDir, BegunJournal(run, s, loaded.card));
  }
}

// The tolerance of its text in KVCONFIG.DAT (".5", "7"); 0 for anything else.
float ToleranceOfText(const std::string& text) {
  const std::string number = text.starts_with('.') ? "0" + text : text;
  float tolerance = 0.0f;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), tolerance);
  if (error != std::errc() || end != number.data() + number.size()) return 0.0f;
  return tolerance >= 0.0f && tolerance <= 7.0f ? tolerance : 0.0f;
}

}  // namespace

void NoteDownloadPacketTime(Sport sport, const std::string& packetPath) {
  FileStatus status;
  downloadTime[0][SportIndex(sport)] = 0;
  downloadTime[1][SportIndex(sport)] = 0;
  if (StatusOfName(packetPath, status) != FileError::kNone) return;
  downloadTime[0][SportIndex(sport)] = status.times.modifySeconds;
  downloadTime[1][SportIndex(sport)] = status.times.modifyNanoseconds;
}

void RecoverInterruptedBets(RunState& run) {
  std::vector<std::string> delivered;
  bool failed = false;
  for (const Sport s : kSports) {
    const std::string& dir = SlotOf(run, s).workDir;
    std::vector<std::string> files = FilesOf(dir);
    ForgetHiddenCopies(dir, files);
    const BetJournal journal = ReadBetJournal(dir);
    const int card = UnpackedCard(run, s, journal, files);
    if (card == 0) continue;
    // The sport's name for the packet, read only for a directory with bets to deliver (without
    // a journal UnpackedCard read it already, to choose among the cards).
    if (journal.there) LearnSportQuietly(run, s);
    SlotOf(run, s).knownCard = static_cast<int16_t>(card);
    CutToWholeEntries(dir, WholeBetFiles(dir, card));
    // The packet carries the settings the player had chosen in the run that placed the bets.
    if (journal.there) {
      run.allowLineChange = journal.allowLineChange == "Y";
      run.lineTolerance = ToleranceOfText(journal.tolerance);
    }
    const PacketOutcome outcome = BuildUploadPacket(run, s);
    run.allowLineChange = true;
    run.lineTolerance = 7.0f;
    if (outcome == PacketOutcome::kDelivered) {
      delivered.push_back("'" + SlotOf(run, s).deliveredName + "'");
      SlotOf(run, s).deliveredAtStart = SlotOf(run, s).deliveredName;
    } else if (outcome == PacketOutcome::kNotDelivered) {
      failed = true;
    }
  }
  for (const Sport s : kSports) {
    SlotOf(run, s).knownCard = 0;
    SlotOf(run, s).knownSportName.clear();
    SlotOf(run, s).deliveredName.clear();
  }

  if (failed) {
    CenterMessage("Your Bets Stay In The Work Directories Until They Reach The Upload Directory",
                  0);
    PrintLine();
    PressAnyKey();
    ClearScreen();
    ClosingScreen(kExitPacketNotDelivered);
  }
  if (delivered.empty()) return;
  std::string names;
  for (size_t k = 0; k < delivered.size(); ++k) {
    names += (k == 0 ? "" : k + 1 == delivered.size() ? " And " : ", ") + delivered[k];
  }
  CenterMessage("The Bets Of A Run That Did Not Finish Are Now In Your Upload Directory", 0);
  CenterMessage("Upload " + names + " To The BBS To Enter Them", CursorRow());
  PrintLine();
  PressAnyKey();
}

void BeginSportBets(RunState& run, Sport sport, const LoadedSport& loaded) {
  if (SlotOf(run, sport).betsBegun) return;
  SlotOf(run, sport).betsBegun = true;
  SlotOf(run, sport).journalOwed = true;
  RunBeforeEachBet([&run](const LoadedSport& betSport) { WriteOwedJournal(run, betSport); });
  BetJournal journal = BegunJournal(run, sport, loaded.card);
  JoinEarlierPacket(run, sport, loaded, journal);
}

void NoteLineChangeSettings(RunState& run) {
  for (const Sport s : kSports) {
    if (!SlotOf(run, s).betsBegun) continue;
    BetJournal journal = ReadBetJournal(SlotOf(run, s).workDir);
    if (!journal.there) continue;
    journal.allowLineChange = YesNoText(run.allowLineChange);
    journal.tolerance = ToleranceConfigText(run.lineTolerance);
    WriteBetJournal(SlotOf(run, s).workDir, journal);
  }
}
