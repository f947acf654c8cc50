#include "shell/upload_packet.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "console/messages.h"
#include "data/bet_files.h"
#include "data/schedule_file.h"
#include "services/durable_file.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/text_files.h"
#include "services/text_forms.h"
#include "shell/bet_journal.h"
#include "shell/dos_window.h"
#include "shell/program_folder.h"
#include "shell/recovery.h"
#include "shell/run_state.h"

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

std::string ToleranceConfigText(float tolerance) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, tolerance);
  return WithoutLeadingZero(std::string(digits, result.ptr));
}

namespace {

std::vector<std::string> keptPackets;
std::vector<std::string> joinedPackets;

// The name in the upload directory that the packet goes to, chosen once and kept in the
// journal: the earlier packet whose bets joined this run; else the sport's name, or the next
// of the further names, that is free or holds a packet older than the download packet (the
// player has been online since it was made) and not delivered by this start. Empty when every
// name holds newer bets. The note tells the player what became of an earlier packet.
std::string ChooseUploadName(RunState& run, Sport sport, const BetJournal& journal,
                             std::string& note, std::string& refused) {
  const std::string& first = SlotOf(run, sport).uploadPacketName;
  if (journal.joined && !journal.joining.empty()) {
    if (SlotOf(run, sport).deliveredAtStart != journal.joining) {
      joinedPackets.push_back(journal.joining);
    }
    return journal.joining;
  }
  for (int k = 1; k <= 9; ++k) {
    std::string name = UploadPacketNameNumber(run, sport, k);
    const std::string path = JoinPath(run.uploadDir, name);
    // A link, device or pipe under the name is the player's to clear: nothing goes past it.
    if (!OrdinaryFileOrFree(path)) {
      refused = name;
      return {};
    }
    FileStatus status;
    const FileError error = StatusOfName(path, status);
    if (error == FileError::kNotFound) {
      if (k == 2) {
        note = "Earlier Bets Are In '" + first + "': This Run's Bets Are In '";
        note += name + "'";
      } else if (k > 2) {
        note = "Earlier Bets Are Kept: This Run's Bets Are In '" + name + "'";
      }
      return name;
    }
    if (error == FileError::kNone && status.kind == FileKind::kRegular &&
        journal.downloadSeconds != 0 && SlotOf(run, sport).deliveredAtStart != name &&
        !NewerThanDownload(journal, status.times.modifySeconds, status.times.modifyNanoseconds)) {
      note = "'" + name + "', Older Than Your Download Packet, Is Replaced";
      return name;
    }
  }
  return {};
}

std::string NotOrdinaryText(std::string_view name) {
  return "'" + std::string(name) + "' In The Upload Directory Is Not An Ordinary File";
}

PacketOutcome NotDelivered(
    const std::string& packetPath,
    std::string_view problem = "There's A Problem Copying Your Upload Packet") {
  ShowPacketProblem(problem);
  CenterMessage("It Is Kept As " + packetPath, CursorRow());
  keptPackets.push_back(packetPath);
  return PacketOutcome::kNotDelivered;
}

}  // namespace

const std::vector<std::string>& KeptPackets() { return keptPackets; }
const std::vector<std::string>& JoinedPackets() { return joinedPackets; }

void ForgetPacketProblems() {
  packetProblemShown = false;
  keptPackets.clear();
  joinedPackets.clear();
}

PacketOutcome BuildUploadPacket(RunState& run, Sport sport) {
  const std::string& dir = SlotOf(run, sport).workDir;
  SlotOf(run, sport).deliveredName.clear();
  const std::string& packetName = SlotOf(run, sport).uploadPacketName;
  const std::string packetPath = JoinPath(dir, packetName);
  if (FileExists(packetPath) && DeleteFile(packetPath) != 0) {
    ShowPacketProblem("There's A Problem Deleting Your Old Upload File");
  }
  const std::string listPath = JoinPath(dir, "UPLOAD.LST");

  // The card is the one the run knows for this sport, so that one sport without a card, or
  // whose data can no longer be read, does not keep the bets of the others from being packed.
  const int16_t card = SlotOf(run, sport).knownCard;
  if (card <= 0) return PacketOutcome::kNoBets;
  // A join that could not be taken back ended the run before its first bet: what it moved in
  // is still in the earlier packet.
  if (const BetJournal onDisk = ReadBetJournal(dir); !onDisk.joining.empty() && !onDisk.joined) {
    return PacketOutcome::kNoBets;
  }
  std::vector<std::string> betPaths;
  for (std::string_view base : {kStraitBase, kOverBase, kParlayBase, kTeaserBase}) {
    const std::string betPath = JoinPath(dir, BetFileName(base, card));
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
  const std::string configPath = JoinPath(dir, "KVCONFIG.DAT");
  WriteTextLines(configPath, {SlotOf(run, sport).knownSportName, YesNoText(run.allowLineChange),
                              ToleranceConfigText(run.lineTolerance)});
  AppendTextLine(listPath, configPath);

  // Until the packet has reached the upload directory the mark says so, also to an older
  // version of the program at the next start.
  const std::string markPath = JoinPath(dir, kUnsentMark);
  if (ReplaceFileDurably(markPath, "") != 0) {
    ShowPacketProblem(kCompressProblem);
    return PacketOutcome::kNotDelivered;
  }

  // The archiver is our own, beside the program; the list file is named by an at-sign before it.
  const ChildCommand command = HelperCommand("kvzip", {packetPath, "@" + listPath});
  if (RunInDosWindow(command, "DOS Window : Compressing Upload Packet") != 0) {
    ShowPacketProblem(kCompressProblem);
    return PacketOutcome::kNotDelivered;
  }

  // The name it goes to is in the journal before the copy, so that a start after a stop puts
  // the same bets under the same name again.
  BetJournal journal = ReadBetJournal(dir);
  if (!journal.there) journal.card = card;
  std::string note;
  std::string refused;
  const bool chosenNow = journal.delivering.empty();
  if (chosenNow) {
    journal.delivering = ChooseUploadName(run, sport, journal, note, refused);
    if (!refused.empty()) return NotDelivered(packetPath, NotOrdinaryText(refused));
    if (journal.delivering.empty() || WriteBetJournal(dir, journal) != 0) {
      return NotDelivered(packetPath);
    }
  }
  const std::string destination = JoinPath(run.uploadDir, journal.delivering);
  if (CopyFile(packetPath, destination) != 0) {
    // A failed copy leaves the name as it was: the next try chooses again. A name chosen by
    // an earlier try stays, since that try may have put the packet there before it stopped.
    if (chosenNow) {
      journal.delivering.clear();
      WriteBetJournal(dir, journal);
    }
    // A link, device or pipe in the packet's place is left as it is.
    if (!OrdinaryFileOrFree(destination)) {
      return NotDelivered(packetPath, NotOrdinaryText(journal.delivering));
    }
    return NotDelivered(packetPath);
  }
  SyncDirectoryOf(destination);
  journal.delivered = true;
  WriteBetJournal(dir, journal);  // without it the next start delivers again
  RemoveDurably(markPath);
  SlotOf(run, sport).deliveredName = journal.delivering;
  if (!note.empty()) ShowPacketProblem(note);
  return PacketOutcome::kDelivered;
}
