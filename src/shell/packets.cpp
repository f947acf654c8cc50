#include "shell/packets.h"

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
bool MoveFilesIntoWorkDirectory(const std::string& staging, const std::string& workDir,
                                const std::vector<std::string>& names) {
  bool moved = true;
  for (const std::string& name : names) {
    const std::string from = JoinPath(staging, name);
    FileStatus status;
    if (IsOwnFileName(name) || StatusOfEntry(from, status) != FileError::kNone ||
        status.kind != FileKind::kRegular) {
      continue;
    }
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
  for (const std::string& name : names) {
    if (IsOwnFileName(name) && RemoveFile(JoinPath(staging, name)) != FileError::kNone)
      return false;
  }
  if (RenameFile(staging, workDir) == FileError::kNone) return true;
  if (RemoveDirectory(workDir) != FileError::kNone) return false;
  if (RenameFile(staging, workDir) == FileError::kNone) return true;
  MakeDirectory(workDir);
  return false;
}

// The work directories that the start's clearing took away and no unpacked packet replaced.
void MakeMissingWorkDirectories() {
  for (int s = 1; s <= kSportCount; ++s) {
    if (!DirExists(runState.sportWorkDir[s])) MakeDirectory(runState.sportWorkDir[s]);
  }
}

// A download packet's files are read whole when its sport is loaded; the largest seen, at a
// million bets, are about 10 MB, so more than 64 MiB is no packet of ours.
constexpr const char* kMostDownloadBytes = "67108864";

// The archivers of the start, each started on its sport's packet into the sport's staging
// folder before the first window shows, so that each unpacks while the windows before it show
// their output. One whose window never came (the start ended first) is ended and its folder
// removed.
struct StartedUnpacks {
  StartedChild child[kSportCount + 1];
  bool staged[kSportCount + 1] = {false, false, false, false, false};
  StartedUnpacks() = default;
  StartedUnpacks(const StartedUnpacks&) = delete;
  StartedUnpacks& operator=(const StartedUnpacks&) = delete;
  ~StartedUnpacks() {
    for (int s = 1; s <= kSportCount; ++s) {
      if (!staged[s]) continue;
      AbandonChildProcess(child[s]);
      RemoveStaging(StagingFolder(s));
    }
  }
};

// Starts the archiver on the packet into a new staging folder; false when the folder cannot be
// made. An archiver that cannot be started is told when its window comes.
bool StartUnpack(int sport, const std::string& packetPath, StartedUnpacks& unpacks) {
  if (!MakeEmptyStaging(StagingFolder(sport))) return false;
  StartChildProgram(
      HelperCommand("kvunzip", {"-o", "-m", kMostDownloadBytes, packetPath, StagingFolder(sport)}),
      unpacks.child[sport]);
  unpacks.staged[sport] = true;
  return true;
}

// Shows the sport's archiver in its window and puts what it unpacked into the work directory
// only when it has finished without a fault: a packet refused half-way leaves nothing behind.
// A refusal comes with the archiver's reason, when it gave one.
bool FinishUnpack(int sport, StartedUnpacks& unpacks, std::string& reason) {
  const std::string& workDir = runState.sportWorkDir[sport];
  const std::string staging = StagingFolder(sport);
  const std::string title = "DOS Window : Decompressing " + runState.sportTitle[sport] + " Packet";
  std::vector<std::string> names;
  std::string lastLine;
  const int status = ShowInDosWindow(unpacks.child[sport], title, &lastLine);
  unpacks.staged[sport] = false;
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

void LoadSport(int sport) {
  runState.sport = LoadSportData(sport, runState.sportWorkDir[sport]);
  runState.knownCard[sport] = runState.sport.card;
  runState.knownSportName[sport] = runState.sport.data.sportName;
  BeginSportBets(sport, runState.sport);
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

void UnpackPackets() {
  Locate(5, 1);
  ClearToScreenEnd();
  PrintBlanks(28);
  PrintLine("Decompressing Data Files");

  std::string packetPath[kSportCount + 1];
  bool anyFound = false;
  for (int s = 1; s <= kSportCount; ++s) {
    packetPath[s] = FindDownloadPacket(runState.downloadDir, runState.downloadPacketName[s]);
    if (packetPath[s].empty()) continue;
    runState.sportAvailable[s] = 1;
    anyFound = true;
  }
  if (!anyFound) {
    MakeMissingWorkDirectories();
    EndWithNothingToDo("Cannot Locate Offline Download Packet",
                       "Download And/Or Copy Files To '" + runState.downloadDir + "'");
  }

  // A named pipe or a device would hold the archiver for ever: only an ordinary file goes.
  bool ordinary[kSportCount + 1] = {false, false, false, false, false};
  bool started[kSportCount + 1] = {false, false, false, false, false};
  StartedUnpacks unpacks;
  for (int s = 1; s <= kSportCount; ++s) {
    if (runState.sportAvailable[s] != 1) continue;
    NoteDownloadPacketTime(s, packetPath[s]);
    ordinary[s] = FileExists(packetPath[s]);
    started[s] = ordinary[s] && StartUnpack(s, packetPath[s], unpacks);
  }
  for (int s = 1; s <= kSportCount; ++s) {
    if (runState.sportAvailable[s] != 1) continue;
    std::string reason = ordinary[s] ? "" : "It Is Not An Ordinary File";
    if (!started[s] || !FinishUnpack(s, unpacks, reason)) {
      Beep();
      CenterMessage("Problem Decompressing '" + runState.downloadPacketName[s] + "'", 0);
      if (!reason.empty()) CenterMessage(reason, 0);
      PrintLine();
      PressAnyKey();
      runState.sportAvailable[s] = 0;
    }
  }
  MakeMissingWorkDirectories();
  // The work directories' names (renamed from the staging folders, or made new) are on the disk
  // before the first bet is stored in one: a power loss must not bring a directory back under
  // a staging name, which the next start removes unread.
  std::string synced;
  for (int s = 1; s <= kSportCount; ++s) {
    const std::string folder = DirectoryOf(runState.sportWorkDir[s]);
    if (folder == synced) continue;
    if (const FileError error = SyncDirectory(folder); error != FileError::kNone) FailWith(error);
    synced = folder;
  }

  runState.currentSport = 0;
  for (int s = kSportCount; s >= 1; --s) {
    if (runState.sportAvailable[s] == 1) runState.currentSport = static_cast<int16_t>(s);
  }
  if (runState.currentSport == 0) EndWithNothingToDo("Nothing To Do!", "");
  LoadSport(runState.currentSport);
  // Built, not assigned from the literal: GCC 12 warns falsely (-Wrestrict) on that here.
  runState.allowLineChange = std::string(1, 'Y');
  runState.lineTolerance = 7.0f;
}
