/*
 * Settles where the run keeps its files and checks that it may use them. They stay beside the
 * program unless that place calls for the user's own data folder. The chosen folder is locked
 * against a second copy, and work directories that are links are refused. Each refusal prints its
 * reason and ends the program, so a normal return means the check passed.
 */
#include "shell/program_folder.h"

#include "services/colours.h"
#include "services/dos_errors.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/home_folder.h"
#include "services/screen.h"
#include "shell/directory_message.h"
#include "shell/run_state.h"

namespace {

[[noreturn]] void EndWithFolderMessage(std::string_view line1, std::string_view line2,
                                       std::string_view line3 = {}) {
  SetColour(kLightMagenta, kBlack);
  PrintLine(line1);
  PrintLine(line2);
  if (!line3.empty()) PrintLine(line3);
  EndProgram(kExitFailure);
}

}  // namespace

std::string ProgramDirectory() {
  const std::string path = ProgramPath();
  return path.empty() ? path : DirectoryOf(path);
}

ChildCommand HelperCommand(std::string_view baseName, std::vector<std::string> arguments) {
  return {JoinPath(ProgramDirectory(), ProgramFileName(baseName)), std::move(arguments)};
}

std::string ProgramFolder(std::string_view programFileDir) {
  // ProgramDirectory passes on an empty name when the system gives no path for the program.
  if (programFileDir.empty()) {
    EndWithFolderMessage("Cannot Find The Program Folder...",
                         "The System Does Not Say Where This Program Is");
  }
  if (!UsesUserDataFolder(programFileDir)) return std::string(programFileDir);
  std::string folder = UserDataFolder();
  if (folder.empty()) {
    EndWithFolderMessage(
        "Cannot Find Your Home Folder...",
        "Set " + std::string(UserDataFolderSetting()) + " To A Folder Of Your Own");
  }
  const int code = MakePrivateFolder(folder);
  if (code != 0) EndWithFolderMessage("Cannot Create Home Folder...", folder, DosErrorText(code));
  return folder;
}

void LockProgramFolder(std::string_view folder) {
  const std::string lockPath = JoinPath(folder, "KAVEL.LCK");
  const int code = LockForThisRun(lockPath);
  if (code == 0) return;
  if (code == kDosLockViolation) {
    EndWithDirectoryMessage("Another Copy Of The Utility Is Running In This Folder...");
  }
  // When something other than an ordinary file holds the lock's name, that is told in place of the
  // system's error text.
  EndWithFolderMessage(
      "Cannot Lock The Program Folder...", lockPath,
      OrdinaryFileOrFree(lockPath) ? DosErrorText(code) : "It Is Not An Ordinary File");
}

// The start clears the work directories, and through a link that could reach files in a folder
// elsewhere.
void EndIfAWorkDirectoryIsALink(RunState& run) {
  for (const Sport s : kSports) {
    if (EntryKindOf(SlotOf(run, s).workDir) == EntryKind::kLink) {
      EndWithFolderMessage("Work Directory Is A Link...", SlotOf(run, s).workDir);
    }
  }
}
