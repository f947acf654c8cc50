#include "shell/start_up.h"

#include <string>
#include <vector>

#include "console/messages.h"
#include "services/background_work.h"
#include "services/colours.h"
#include "services/dos_errors.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/text_files.h"
#include "shell/bet_journal.h"
#include "shell/config_screen.h"
#include "shell/directory_message.h"
#include "shell/messages.h"
#include "shell/packets.h"
#include "shell/program_folder.h"
#include "shell/recovery.h"
#include "shell/run_state.h"
#include "shell/staging.h"
#include "shell/upload_packet.h"

namespace {

void DeleteOrEnd(const std::string& path) {
  const int deleteCode = DeleteFile(path);
  if (deleteCode != 0) {
    CenterMessage("Unable To Clear Work Directory - " + DosErrorText(deleteCode), 0);
    EndProgram(kExitFailure);
  }
}

// The work directories as they are now, for a removal that runs later.
RunState WorkDirectoriesOf(const RunState& run) {
  RunState dirs;
  for (const Sport s : kSports) SlotOf(dirs, s).workDir = SlotOf(run, s).workDir;
  return dirs;
}

}  // namespace

void ClearWorkDirectory(const RunState& run, std::string_view dir) {
  // Hidden files of the temporaries' pattern are what a stopped copy or rename left, and go
  // with the rest; any other hidden file is not the program's and stays.
  std::vector<std::string> files;
  size_t keptHidden = 0;
  SearchBuffer search;
  const std::string temporaries = HiddenName("*.*");
  FindEveryName(search, dir, kAttrHidden);
  for (std::string& name : search.matches) {
    if (IsHiddenName(name) && !NameMatchesPattern(temporaries, name)) {
      ++keptHidden;
      continue;
    }
    files.push_back(std::move(name));
  }
  // A file the search could not look at may be a bet file: the journal stays, and with it the
  // bets' home, for the next start to clear.
  if (search.unreadableEntryError != 0) {
    CenterMessage("Unable To Clear Work Directory - " + DosErrorText(search.unreadableEntryError),
                  0);
    EndProgram(kExitFailure);
  }
  // A directory of files only goes aside whole by one rename, the journal with the files it
  // speaks for, so nothing of it is read again; its removal waits until the first screen after
  // the start is shown. A directory that also holds what is not cleared (folders, devices, a
  // hidden file of the player's) is emptied here.
  if (keptHidden == 0 && search.entriesListed == files.size() &&
      RenameFile(dir, SetAsideName(dir)) == FileError::kNone) {
    // Thousands of files may stand in the set-aside folders: their removal, started at the next
    // key wait, runs on a thread of its own so that it delays no key, and stops at the run's
    // end for the next run to finish.
    RunAtNextKeyWait([dirs = WorkDirectoriesOf(run)] {
      RunInBackground(
          [dirs](const BackgroundStop& stop) { RemoveClearedWorkDirectories(dirs, &stop); });
    });
    return;
  }
  for (const std::string& name : files) {
    if (IsHiddenName(name)) DeleteFile(JoinPath(dir, name));
  }
  // The journal goes last: until then it tells the next start that these bets were delivered.
  bool journalThere = false;
  bool ownFilesRemoved = false;
  for (const std::string& name : files) {
    if (IsHiddenName(name)) continue;
    if (name == kJournalName) {
      journalThere = true;
      continue;
    }
    ownFilesRemoved = ownFilesRemoved || IsOwnFileName(name);
    DeleteOrEnd(JoinPath(dir, name));
  }
  if (journalThere) {
    // Only the run's own files (bets, packets) need to be gone before the journal is: the
    // download packet's files come again from the packet at every start.
    if (ownFilesRemoved) SyncDirectoryOf(JoinPath(dir, kJournalName));
    DeleteOrEnd(JoinPath(dir, kJournalName));
  }
}

void StartUp(RunState& run, DownloadUnpacks* unpacks) {
  ClearScreen();
  TitleBanner();
  run.programDir = run.demoFolder.empty() ? ProgramFolder(ProgramDirectory()) : run.demoFolder;
  LockProgramFolder(run.programDir);
  FillSportTable(run);
  run.downloadDir.clear();
  run.uploadDir.clear();

  const std::string configPath = JoinPath(run.programDir, "KAVEL.CFG");
  // Only a start without the file is a first start: one that is there and cannot be read (a
  // failing disk) ends with its error, so that the questions never replace it.
  FileStatus configStatus;
  const FileError configError = StatusOfName(configPath, configStatus);
  if (configError != FileError::kNone && configError != FileError::kNotFound) {
    FailWith(configError);
  }
  if (configError == FileError::kNone && configStatus.kind == FileKind::kRegular) {
    const std::vector<std::string> lines = ReadTextLines(configPath);
    if (lines.size() < 2) Fail(kFailPastEndOfFile);
    run.downloadDir = lines[0];
    run.uploadDir = lines[1];
    if (!DirExists(run.downloadDir)) {
      EndWithDirectoryMessage("Cannot Find Download Directory...");
    }
    if (!DirExists(run.uploadDir)) EndWithDirectoryMessage("Cannot Find Upload Directory...");
    EndIfWorkDirectory(run, run.downloadDir, kDownloadIsWorkMessage);
    EndIfWorkDirectory(run, run.uploadDir, kUploadIsWorkMessage);
  } else {
    ConfigScreen(run);
  }

  // What a stopped unpack left; then the archivers go to work on the download packets while
  // the rest of the start checks, recovers and clears, which never touches their folders.
  for (const Sport s : kSports) RemoveStaging(StagingFolder(run, s));
  if (unpacks != nullptr) StartDownloadUnpacks(run, *unpacks);

  // Found now rather than after the bets are placed, when the packets cannot be delivered.
  if (!DirectoryWritable(run.uploadDir)) {
    EndWithDirectoryMessage("Cannot Write To Upload Directory...");
  }

  EndIfAWorkDirectoryIsALink(run);
  for (const Sport s : kSports) {
    if (DirExists(SlotOf(run, s).workDir)) continue;
    const int code = MakeDir(SlotOf(run, s).workDir);
    if (code != 0) {
      SetColour(kLightMagenta, kBlack);
      PrintLine("Cannot Create Work Directory...");
      PrintLine(DosErrorText(code));
      EndProgram(kExitFailure);
    }
  }

  RecoverInterruptedBets(run);
  // What a copy to the upload directory, or a rename in a work directory, left when stopped.
  RemoveAbandonedUploadCopies(run);
  // A file or link under a set-aside folder's name goes now; a folder that a stopped run left
  // takes this run's work directory inside it and goes with it after the menu.
  for (const Sport s : kSports) RemoveFile(ClearedFolder(SlotOf(run, s).workDir));

  ClearScreen();
  TitleBanner();
  SetColour(kBlink + kYellow, kBlack);
  Locate(5, 1);
  PrintBlanks(27);
  PrintLine("Clearing Work Directories");
  PresentScreen();
  for (const Sport s : kSports) ClearWorkDirectory(run, SlotOf(run, s).workDir);
}
