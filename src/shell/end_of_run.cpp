#include "shell/end_of_run.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "console/messages.h"
#include "console/text_forms.h"
#include "data/offline_data.h"
#include "data/schedule_file.h"
#include "services/colours.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/messages.h"
#include "shell/offline_data_message.h"
#include "shell/packets.h"
#include "shell/recovery.h"
#include "shell/start_up.h"

namespace {

constexpr const char* kCompressProblem = "There's A Problem Compressing Your Upload Packet";

// The final screen clears the screen at once, so a problem with a packet is held on the
// screen until a key is pressed; otherwise the player would never see it.
bool packetProblemShown = false;

void ShowPacketProblem(std::string_view text) {
  CenterMessage(text, 0);
  packetProblemShown = true;
}

void UploadLine() {
  PrintBlanks(16);
  Print("Upload '");
  SetColour(kLightRed, kBlack);
  Print("WGR_xxx.UP");
  SetColour(kYellow, kBlack);
  PrintLine("' To The BBS To Enter Your Bets");
}

void CentredLine(std::string_view text) {
  PrintBlanks((kScreenCols - static_cast<int>(text.size())) / 2);
  PrintLine(text);
}

}  // namespace

std::string ToleranceConfigText(float tolerance) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, tolerance);
  return WithoutLeadingZero(std::string(digits, result.ptr));
}

std::string DeliveredPacketName(int sport) {
  const std::string& name = runState.uploadPacketName[sport];
  const RecoveredBets& recovered = runState.recovered[sport];
  if (recovered.card <= 0 || recovered.carried) return name;
  const size_t point = name.find('.');
  return name.substr(0, point) + "2" + name.substr(point);
}

PacketOutcome BuildUploadPacket(int sport) {
  runState.workDir = runState.sportWorkDir[sport];
  const std::string& packetName = runState.uploadPacketName[sport];
  const std::string packetPath = JoinPath(runState.workDir, packetName);
  if (FileExists(packetPath) && DeleteFile(packetPath) != 0) {
    ShowPacketProblem("There's A Problem Deleting Your Old Upload File");
  }
  const std::string listPath = JoinPath(runState.workDir, "UPLOAD.LST");

  // The card is the one the run knows for this sport, so that one sport without a card, or
  // whose data can no longer be read, does not keep the bets of the others from being packed.
  runState.viewCard = runState.knownCard[sport];
  if (runState.viewCard <= 0) return PacketOutcome::kNoBets;
  const std::string extension = CardExtension(runState.viewCard);
  std::vector<std::string> betPaths;
  for (const char* word : {"STRAIT.", "OVER.", "PARLAY.", "TEASER."}) {
    const std::string betPath = JoinPath(runState.workDir, word + extension);
    // A bet that could not be stored (a full disk) can leave its file empty: nothing to send.
    FileStatus status;
    if (FileExists(betPath) && StatusOfName(betPath, status) == FileError::kNone &&
        status.size > 0) {
      betPaths.push_back(betPath);
    }
  }
  if (betPaths.empty()) return PacketOutcome::kNoBets;

  // A list that came with the download packet would put its own lines, naming any file on
  // this machine, in front of ours: the list holds only what this run packs.
  if (FileExists(listPath) && DeleteFile(listPath) != 0) {
    ShowPacketProblem(kCompressProblem);
    return PacketOutcome::kNotDelivered;
  }
  for (const std::string& betPath : betPaths) AppendTextLine(listPath, betPath);
  const std::string configPath = JoinPath(runState.workDir, "KVCONFIG.DAT");
  WriteTextLines(configPath, {runState.knownSportName[sport], runState.allowLineChange,
                              ToleranceConfigText(runState.lineTolerance)});
  AppendTextLine(listPath, configPath);

  // Until the packet has reached the upload directory the mark says so, and the next start
  // packs these bets again rather than emptying the work directory under them.
  const std::string markPath = JoinPath(runState.workDir, kUnsentMark);
  WriteWholeFile(markPath, "");

  // The archiver is our own, beside the program. The list file's at-sign stays inside the
  // quoted word so that the whole argument is one word for the shell.
  const std::string command = ShellQuote(JoinPath(ProgramDirectory(), "kvzip")) + " " +
                              ShellQuote(packetPath) + " " + ShellQuote("@" + listPath);
  if (RunInDosWindow(command, "DOS Window : Compressing Upload Packet") != 0) {
    ShowPacketProblem(kCompressProblem);
    return PacketOutcome::kNotDelivered;
  }
  if (CopyFile(packetPath, JoinPath(runState.uploadDir, DeliveredPacketName(sport))) != 0) {
    ShowPacketProblem("There's A Problem Copying Your Upload Packet");
    CenterMessage("It Is Kept As " + packetPath, CursorRow());
    return PacketOutcome::kNotDelivered;
  }
  DeleteFile(markPath);
  return PacketOutcome::kDelivered;
}

void EndOfRun(RunEnding ending) {
  packetProblemShown = false;
  bool anyDelivered = false;
  bool anyBets = false;
  bool anyUndelivered = false;
  for (int s = 1; s <= kSportCount; ++s) {
    if (runState.sportAvailable[s] != 1) continue;
    // A sport whose data cannot be read again is packed with what the run knows of it; its
    // failure ends the run once everything is packed, and only the first one is told.
    if (ending.dataSport != s) {
      try {
        LoadSport(s);
      } catch (const SportDataUnusable& unusable) {
        if (!ending.Any()) {
          ending.dataSport = unusable.sport;
          ending.dataInvalid = unusable.invalid;
        }
      } catch (const ProgramFailure& failure) {
        if (!ending.Any()) ending.failure = failure.number;
      }
    }
    try {
      const PacketOutcome outcome = BuildUploadPacket(s);
      anyBets = anyBets || outcome != PacketOutcome::kNoBets;
      anyDelivered = anyDelivered || outcome == PacketOutcome::kDelivered;
      anyUndelivered = anyUndelivered || outcome == PacketOutcome::kNotDelivered;
      if (outcome == PacketOutcome::kDelivered &&
          DeliveredPacketName(s) != runState.uploadPacketName[s]) {
        ShowPacketProblem("Earlier Bets Are In '" + runState.uploadPacketName[s] +
                          "': This Run's Bets Are In '" + DeliveredPacketName(s) + "'");
      }
    } catch (const ProgramFailure& failure) {
      // A bet file, KVCONFIG.DAT or UPLOAD.LST that cannot be written: this sport's bets stay
      // in its work directory for the next start, and the other sports are still packed.
      anyBets = true;
      anyUndelivered = true;
      if (!ending.Any()) ending.failure = failure.number;
    }
  }
  if (packetProblemShown) {
    PrintLine();
    PressAnyKey();
  }
  if (ending.failure != 0) ShowFailure(ending.failure);

  if (ending.dataSport != 0) {
    Beep();
    ShowOfflineDataMessage(ending.dataSport, ending.dataInvalid);
  } else {
    ClearScreen();
  }
  Locate(14, 1);
  SetColour(kYellow, kBlack);
  if (anyDelivered) {
    UploadLine();
  } else if (anyBets) {
    CentredLine("Your Upload Packet Did Not Reach The Upload Directory");
  } else {
    PrintBlanks(33);
    PrintLine("No Bets Made");
  }
  ClosingScreen(ending.Any()     ? kExitFailure
                : anyUndelivered ? kExitPacketNotDelivered
                                 : kExitNormal);
}
