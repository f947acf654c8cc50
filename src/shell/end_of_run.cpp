#include "shell/end_of_run.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "data/offline_data.h"
#include "data/schedule_file.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/messages.h"
#include "shell/run_state.h"
#include "shell/start_up.h"

namespace {

constexpr const char* kCompressProblem = "There's A Problem Compressing Your Upload Packet";

// The final screen clears the screen at once, so a problem with a packet is held on the
// screen until a key is pressed; otherwise the player would never see it.
bool packetProblemShown = false;

void ShowPacketProblem(const char* text) {
  CenterMessage(text, 0);
  packetProblemShown = true;
}

bool AnyUploadPacketBuilt() {
  for (int s = 1; s <= kSportCount; ++s) {
    if (FileExists(JoinPath(runState.sportWorkDir[s], runState.uploadPacketName[s]))) return true;
  }
  return false;
}

}  // namespace

std::string ToleranceConfigText(float tolerance) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, tolerance);
  std::string text(digits, result.ptr);
  const size_t zero = text[0] == '-' ? 1 : 0;
  if (text.size() > zero + 1 && text[zero] == '0' && text[zero + 1] == '.') text.erase(zero, 1);
  return text;
}

void BuildUploadPacket(std::string_view packetName) {
  const std::string packetPath = JoinPath(runState.workDir, packetName);
  if (FileExists(packetPath) && DeleteFile(packetPath) != 0) {
    ShowPacketProblem("There's A Problem Deleting Your Old Upload File");
  }
  const std::string listPath = JoinPath(runState.workDir, "UPLOAD.LST");
  // A list that came with the download packet would put its own lines, naming any file on
  // this machine, in front of ours: the list holds only what this run packs.
  if (FileExists(listPath) && DeleteFile(listPath) != 0) {
    ShowPacketProblem(kCompressProblem);
    return;
  }

  // The card is the loaded sport's own, so that one sport without a card does not keep the
  // bets of the sports after it from being packed.
  runState.viewCard = offlineData.currentCard;
  if (runState.viewCard <= 0) return;
  const std::string extension = CardExtension(runState.viewCard);

  bool betFileFound = false;
  for (const char* word : {"STRAIT.", "OVER.", "PARLAY.", "TEASER."}) {
    const std::string betPath = JoinPath(runState.workDir, word + extension);
    if (!FileExists(betPath)) continue;
    betFileFound = true;
    AppendTextLine(listPath, betPath);
  }
  if (!betFileFound) return;

  const std::string configPath = JoinPath(runState.workDir, "KVCONFIG.DAT");
  WriteTextLines(configPath, {offlineData.sportName, runState.allowLineChange,
                              ToleranceConfigText(runState.lineTolerance)});
  AppendTextLine(listPath, configPath);

  // The archiver is our own, beside the program. The list file's at-sign stays inside the
  // quoted word so that the whole argument is one word for the shell.
  const std::string command = ShellQuote(JoinPath(ProgramDirectory(), "kvzip")) + " " +
                              ShellQuote(packetPath) + " " + ShellQuote("@" + listPath);
  if (RunInDosWindow(command, "DOS Window : Compressing Upload Packet") != 0) {
    ShowPacketProblem(kCompressProblem);
    return;
  }
  if (CopyFile(packetPath, JoinPath(runState.uploadDir, packetName)) != 0) {
    ShowPacketProblem(kCompressProblem);
  }
}

void EndOfRun() {
  packetProblemShown = false;
  for (int s = 1; s <= kSportCount; ++s) {
    if (runState.sportAvailable[s] != 1) continue;
    runState.workDir = runState.sportWorkDir[s];
    LoadOfflineData(s);
    BuildUploadPacket(runState.uploadPacketName[s]);
  }
  if (packetProblemShown) {
    PrintLine();
    PressAnyKey();
  }

  ClearScreen();
  Locate(14, 1);
  SetColour(14, 0);
  if (AnyUploadPacketBuilt()) {
    PrintBlanks(16);
    Print("Upload '");
    SetColour(12, 0);
    Print("WGR_xxx.UP");
    SetColour(14, 0);
    PrintLine("' To The BBS To Enter Your Bets");
  } else {
    PrintBlanks(33);
    PrintLine("No Bets Made");
  }
  ClosingScreen();
}
