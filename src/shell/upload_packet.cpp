#include "shell/upload_packet.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "console/messages.h"
#include "console/text_forms.h"
#include "data/schedule_file.h"
#include "services/files.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/dos_window.h"
#include "shell/program_folder.h"

namespace {

constexpr const char* kCompressProblem = "There's A Problem Compressing Your Upload Packet";

bool packetProblemShown = false;

}  // namespace

void ShowPacketProblem(std::string_view text) {
  // The menu is still on the screen when the end of the run tells of a packet: the rows from
  // the first message down are blanked, so that no end of a longer menu line stands after a
  // message or after the key prompt under them.
  if (!packetProblemShown) BlankRows(CursorRow() + 1, kScreenRows);
  CenterMessage(text, 0);
  packetProblemShown = true;
}

bool PacketProblemShown() { return packetProblemShown; }

void ForgetPacketProblems() { packetProblemShown = false; }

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
  const std::string deliveredPath = JoinPath(runState.uploadDir, DeliveredPacketName(sport));
  if (CopyFile(packetPath, deliveredPath) != 0) {
    // A link, device or pipe in the packet's place is left as it is.
    ShowPacketProblem(OrdinaryFileOrFree(deliveredPath)
                          ? "There's A Problem Copying Your Upload Packet"
                          : "'" + DeliveredPacketName(sport) +
                                "' In The Upload Directory Is Not An Ordinary File");
    CenterMessage("It Is Kept As " + packetPath, CursorRow());
    return PacketOutcome::kNotDelivered;
  }
  DeleteFile(markPath);
  return PacketOutcome::kDelivered;
}
