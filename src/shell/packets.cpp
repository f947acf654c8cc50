#include "shell/packets.h"

#include "console/messages.h"
#include "console/text_forms.h"
#include "data/offline_data.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/messages.h"
#include "shell/program_folder.h"
#include "shell/recovery.h"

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

}  // namespace

void LoadSport(int sport) {
  runState.workDir = runState.sportWorkDir[sport];
  LoadOfflineData(sport);
  runState.knownCard[sport] = offlineData.currentCard;
  runState.knownSportName[sport] = offlineData.sportName;
  CarryRecoveredBets(sport);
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
    EndWithNothingToDo("Cannot Locate Offline Download Packet",
                       "Download And/Or Copy Files To '" + runState.downloadDir + "'");
  }

  // The archiver is our own, beside the program; every path is quoted for the shell.
  const std::string archiver = ShellQuote(JoinPath(ProgramDirectory(), "kvunzip"));
  for (int s = 1; s <= kSportCount; ++s) {
    if (runState.sportAvailable[s] != 1) continue;
    const std::string command =
        archiver + " -o " + ShellQuote(packetPath[s]) + " " + ShellQuote(runState.sportWorkDir[s]);
    const std::string title = "DOS Window : Decompressing " + runState.sportTitle[s] + " Packet";
    // A named pipe or a device would hold the archiver for ever: only an ordinary file goes.
    const bool ordinary = FileExists(packetPath[s]);
    if (!ordinary || RunInDosWindow(command, title) != 0) {
      Beep();
      CenterMessage("Problem Decompressing '" + runState.downloadPacketName[s] + "'", 0);
      if (!ordinary) CenterMessage("It Is Not An Ordinary File", 0);
      PrintLine();
      PressAnyKey();
      runState.sportAvailable[s] = 0;
    }
  }

  runState.currentSport = 0;
  for (int s = kSportCount; s >= 1; --s) {
    if (runState.sportAvailable[s] == 1) runState.currentSport = static_cast<int16_t>(s);
  }
  if (runState.currentSport == 0) EndWithNothingToDo("Nothing To Do!", "");
  LoadSport(runState.currentSport);
  runState.allowLineChange = "Y";
  runState.lineTolerance = 7.0f;
}
