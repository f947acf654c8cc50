#include "shell/packets.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/messages.h"
#include "data/bet_files.h"
#include "data/offline_data.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "shell/bet_journal.h"
#include "shell/dos_window.h"
#include "shell/messages.h"
#include "shell/program_folder.h"
#include "shell/recovery.h"
#include "shell/run_state.h"
#include "shell/staging.h"
#include "shell/upload_packet.h"

namespace {

[[noreturn]] void EndWithNothingToDo(std::string_view message, std::string_view second) {
  Beep();
  CenterMessage(message, 0);
  if (!second.empty()) CenterMessage(second, 0);
  PrintLine();
  PressAnyKey();
  ClearScreen();
  ClosingScreen(kExitFailure);
}

// The packet's files in the staging folder, moved one by one into the work directory: the way
// when the folder cannot take the work directory's place. Only ordinary files go, and none of
// the program's own names.
// An unpacked file that cannot be looked at (a failing disk) ends the start with its error:
// taken for something else it would be left out, and the card would be missing a file.
bool OrdinaryUnpackedFile(const std::string& path) {
  FileStatus status;
  const FileError error = StatusOfEntry(path, status);
  if (error != FileError::kNone && error != FileError::kNotFound) FailWith(error);
  return error == FileError::kNone && status.kind == FileKind::kRegular;
}

bool MoveFilesIntoWorkDirectory(const std::string& staging, const std::string& workDir,
                                const std::vector<std::string>& names) {
  bool moved = true;
  for (const std::string& name : names) {
    const std::string from = JoinPath(staging, name);
    if (IsOwnFileName(name) || !OrdinaryUnpackedFile(from)) continue;
    if (RenameFile(from, JoinPath(workDir, name)) != FileError::kNone) moved = false;
  }
  return moved;
}

// The staging folder, once it holds only the packet's ordinary files of names not the program's
// own, becomes the work directory by one rename: at this point of the start the work directory
// is set aside or empty (cleared, the journal included), so no bet is in it. Where the system
// renames no folder over an empty one, the empty work directory goes first; a stop between the
// two leaves no work directory, which the next start makes again. False when the folder could
// not take its place (the work directory is then as it was).
// The archiver makes nothing but ordinary files in the private folder, so only the names are
// looked at, never each file.
bool StagingBecomesWorkDirectory(const std::string& staging, const std::string& workDir,
                                 const std::vector<std::string>& names) {
  bool removed = false;
  for (const std::string& name : names) {
    if (!IsOwnFileName(name)) continue;
    if (RemoveFile(JoinPath(staging, name)) != FileError::kNone) return false;
    removed = true;
  }
  // The removals are on the disk before the folder takes the work directory's name: after a
  // power loss, a member named like a bet file must not come back as one.
  if (removed && SyncDirectory(staging) != FileError::kNone) return false;
  if (RenameFile(staging, workDir) == FileError::kNone) return true;
  if (RemoveDirectory(workDir) != FileError::kNone) return false;
  if (RenameFile(staging, workDir) == FileError::kNone) return true;
  MakeDirectory(workDir);
  return false;
}

// The work directories that the start's clearing took away and no unpacked packet replaced.
void MakeMissingWorkDirectories(RunState& run) {
  for (const Sport s : kSports) {
    if (!DirExists(SlotOf(run, s).workDir)) MakeDirectory(SlotOf(run, s).workDir);
  }
}

// A download packet's files are read whole when its sport is loaded; the largest seen, at a
// million bets, are about 10 MB, so more than 64 MiB is no packet of ours.
constexpr const char* kMostDownloadBytes = "67108864";

// Starts the archiver on the packet into a new staging folder, which the archiver makes (the
// start removed any of that name before): each folder is made on the archiver's own time,
// beside the other three, rather than one after another before any starts. An archiver that
// cannot be started, or cannot make its folder, is told when its window comes.
void StartUnpack(RunState& run, Sport sport, const std::string& packetPath,
                 DownloadUnpacks& unpacks) {
  // Nothing of it is flushed: the packet is unpacked again at every start (KAVEL.DAT is
  // flushed before the first bet, for a recovery's packet).
  StartChildProgram(HelperCommand("kvunzip", {"-o", "-n", "-u", "-m", kMostDownloadBytes,
                                              packetPath, StagingFolder(run, sport)}),
                    unpacks.child[SportIndex(sport)]);
  unpacks.staged[SportIndex(sport)] = true;
}

// Shows the sport's archiver in its window and puts what it unpacked into the work directory
// only when it has finished without a fault: a packet refused half-way leaves nothing behind.
// A refusal comes with the archiver's reason, when it gave one.
bool FinishUnpack(RunState& run, Sport sport, DownloadUnpacks& unpacks, std::string& reason) {
  const std::string& workDir = SlotOf(run, sport).workDir;
  const std::string staging = StagingFolder(run, sport);
  const std::string title = "DOS Window : Decompressing " + SlotOf(run, sport).title + " Packet";
  std::vector<std::string> names;
  std::string lastLine;
  // The next packet's window, or the screen after the last, shows what is under this one.
  const int status =
      ShowInDosWindow(unpacks.child[SportIndex(sport)], title, &lastLine, /*showRestored=*/false);
  unpacks.staged[SportIndex(sport)] = false;
  if (status != 0 || ListDirectory(staging, names) != FileError::kNone) {
    reason = ArchiverReason(lastLine, "kvunzip");
    RemoveStaging(staging);
    return false;
  }
  // Neither way is synced here: the packet is unpacked again at every start, and the start
  // flushes the program folder once every work directory has its place (UnpackPackets).
  if (StagingBecomesWorkDirectory(staging, workDir, names)) return true;
  const bool moved = MoveFilesIntoWorkDirectory(staging, workDir, names);
  RemoveStaging(staging);
  return moved;
}

}  // namespace

bool IsOwnFileName(std::string_view name) {
  const std::string upper = UpperCase(name);
  if (upper.empty() || IsHiddenName(upper)) return true;
  for (const std::string_view base : {kStraitBase, kOverBase, kParlayBase, kTeaserBase}) {
    if (upper.starts_with(base)) return true;
  }
  for (const std::string_view own :
       {kUnsentMark, kJournalName, "UPLOAD.LST", "KVCONFIG.DAT", "KAVEL.LCK"}) {
    if (upper == own) return true;
  }
  return upper.starts_with("WGR_") && upper.ends_with(".UP");
}

void LoadSport(RunState& run, Sport sport) {
  run.sport = LoadSportData(sport, SlotOf(run, sport).workDir);
  SlotOf(run, sport).knownCard = run.sport.card;
  SlotOf(run, sport).knownSportName = run.sport.data.sportName;
  BeginSportBets(run, sport, run.sport);
}

std::string FindDownloadPacket(std::string_view dir, std::string_view packetName) {
  // Whatever has the name is found, so that a pipe or device there is refused with a word.
  std::string exact = JoinPath(dir, packetName);
  if (NameTaken(exact)) return exact;
  const std::string wanted = UpperCase(packetName);
  SearchBuffer search;
  const std::string pattern = JoinPath(dir, "*.*");
  for (int code = FindFirst(search, pattern, kAttrSystem | kAttrDirectory); code == 0;
       code = FindNext(search)) {
    const std::string name = FoundName(search);
    if (UpperCase(name) == wanted) return JoinPath(dir, name);
  }
  return {};
}

DownloadUnpacks::~DownloadUnpacks() {
  for (const Sport s : kSports) {
    if (!staged[SportIndex(s)]) continue;
    AbandonChildProcess(child[SportIndex(s)]);
    RemoveStaging(StagingFolder(run, s));
  }
}

void StartDownloadUnpacks(RunState& run, DownloadUnpacks& unpacks) {
  for (const Sport s : kSports) {
    const size_t i = SportIndex(s);
    unpacks.packetPath[i] = FindDownloadPacket(run.downloadDir, SlotOf(run, s).downloadPacketName);
    if (unpacks.packetPath[i].empty()) continue;
    SlotOf(run, s).available = true;
    NoteDownloadPacketTime(s, unpacks.packetPath[i]);
    // A named pipe or a device would hold the archiver for ever: only an ordinary file goes.
    unpacks.ordinary[i] = FileExists(unpacks.packetPath[i]);
    if (unpacks.ordinary[i]) StartUnpack(run, s, unpacks.packetPath[i], unpacks);
  }
}

void UnpackPackets(RunState& run, DownloadUnpacks& unpacks) {
  Locate(5, 1);
  ClearToScreenEnd();
  PrintBlanks(28);
  PrintLine("Decompressing Data Files");

  const bool anyFound = std::any_of(kSports.begin(), kSports.end(),
                                    [&](Sport s) { return SlotOf(run, s).available; });
  if (!anyFound) {
    MakeMissingWorkDirectories(run);
    EndWithNothingToDo("Cannot Locate Offline Download Packet",
                       "Download And/Or Copy Files To '" + run.downloadDir + "'");
  }

  for (const Sport s : kSports) {
    if (!SlotOf(run, s).available) continue;
    const size_t i = SportIndex(s);
    std::string reason = unpacks.ordinary[i] ? "" : "It Is Not An Ordinary File";
    if (!unpacks.ordinary[i] || !FinishUnpack(run, s, unpacks, reason)) {
      Beep();
      CenterMessage("Problem Decompressing '" + SlotOf(run, s).downloadPacketName + "'", 0);
      if (!reason.empty()) CenterMessage(reason, 0);
      PrintLine();
      PressAnyKey();
      SlotOf(run, s).available = false;
    }
  }
  PresentScreen();
  MakeMissingWorkDirectories(run);
  // The work directories' names (renamed from the staging folders, or made new) are on the disk
  // before the first bet is stored in one: a power loss must not bring a directory back under
  // a staging name, which the next start removes unread.
  std::string synced;
  for (const Sport s : kSports) {
    const std::string folder = DirectoryOf(SlotOf(run, s).workDir);
    if (folder == synced) continue;
    if (const FileError error = SyncDirectory(folder); error != FileError::kNone) FailWith(error);
    synced = folder;
  }

  const auto first = std::find_if(kSports.begin(), kSports.end(),
                                  [&](Sport s) { return SlotOf(run, s).available; });
  if (first == kSports.end()) EndWithNothingToDo("Nothing To Do!", "");
  run.currentSport = *first;
  LoadSport(run, run.currentSport);
  run.allowLineChange = true;
  run.lineTolerance = 7.0f;
}
