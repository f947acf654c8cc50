#include "shell/upload_packet.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "console/messages.h"
#include "data/bet_files.h"
#include "data/schedule_file.h"
#include "platform/owned_file.h"
#include "services/dos_errors.h"
#include "services/durable_file.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"
#include "services/screen.h"
#include "services/text_files.h"
#include "services/text_forms.h"
#include "shell/bet_journal.h"
#include "shell/dos_window.h"
#include "shell/program_folder.h"
#include "shell/run_state.h"

namespace {

constexpr const char* kCompressProblem = "There's A Problem Compressing Your Upload Packet";

bool packetProblemShown = false;

}  // namespace

std::string UploadPacketNameNumber(RunState& run, Sport sport, int number) {
  const std::string& name = SlotOf(run, sport).uploadPacketName;
  if (number <= 1) return name;
  const size_t point = name.find('.');
  return name.substr(0, point) + std::to_string(number) + name.substr(point);
}

std::vector<std::string> UploadNames(RunState& run, Sport sport) {
  std::vector<std::string> names;
  for (int k = 1; k <= 9; ++k) names.push_back(UploadPacketNameNumber(run, sport, k));
  return names;
}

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

// What tells one packet from another: its length and a check number of its bytes (64-bit
// FNV-1a). Length 0: no ordinary file has the name.
struct PacketIdentity {
  uint64_t length = 0;
  uint64_t check = 0;
  bool operator==(const PacketIdentity&) const = default;
};

// A look or a read that fails (a failing disk) ends the step with its error: taken for another
// packet, or for none, the packet there would have its bets sent again under another name.
PacketIdentity IdentityOfFile(const std::string& path) {
  FileStatus status;
  const FileError looked = StatusOfEntry(path, status);
  if (looked == FileError::kNotFound) return {};
  if (looked != FileError::kNone) FailWith(looked);
  if (status.kind != FileKind::kRegular) return {};
  OwnedFile file;
  const FileError opened = OpenFile(path, kOpenRead, file.handle);
  if (opened == FileError::kNotFound) return {};
  if (opened != FileError::kNone) FailWith(opened);
  PacketIdentity identity{0, 14695981039346656037ull};
  uint8_t block[16384];
  for (;;) {
    size_t got = 0;
    if (const FileError read = ReadFull(file.handle, block, sizeof block, got);
        read != FileError::kNone) {
      FailWith(read);
    }
    for (size_t i = 0; i < got; ++i)
      identity.check = (identity.check ^ block[i]) * 1099511628211ull;
    identity.length += got;
    if (got < sizeof block) break;
  }
  return identity;
}

// The upload directory's lock, held by every copy of the program while it chooses a name there
// and puts its packet under it, and while it clears what a stopped copy left: the choice and
// the copy are one step for every other copy on that directory, even one of another program
// folder. Held until it goes out of scope.
class UploadDirectoryLock {
 public:
  explicit UploadDirectoryLock(const std::string& uploadDir) {
    // A copy holds it for the time of one copy of a packet; one that holds it much longer has
    // lost its way, and the packet is kept instead.
    constexpr int kLongestWaitMs = 20000;
    held = LockFolderWaiting(uploadDir, kLongestWaitMs, handle) == FileError::kNone;
  }
  ~UploadDirectoryLock() {
    if (handle != kNoFile) CloseFile(handle);
  }
  UploadDirectoryLock(const UploadDirectoryLock&) = delete;
  UploadDirectoryLock& operator=(const UploadDirectoryLock&) = delete;
  bool Held() const { return held; }

 private:
  FileHandle handle = kNoFile;
  bool held = false;
};

// A copy that joins an earlier packet claims it first, under the lock, in a hidden file beside
// it naming the claimant's work directory and the packet as it was then (length and check
// number). While the packet is still that one, no other copy joins it or replaces it, and the
// claimant replaces it only while it is still that one; the claimant removes the claim once
// its packet is delivered. A claim whose packet has changed since is spent.
struct PacketClaim {
  bool there = false;
  std::string owner;
  PacketIdentity packet;
};

std::string ClaimPath(const RunState& run, const std::string& name) {
  return JoinPath(run.uploadDir, HiddenName("JOIN." + name));
}

// The claim's two lines: "OWNER work-directory" and "PACKET length check".
PacketClaim ReadClaim(const RunState& run, const std::string& name) {
  PacketClaim claim;
  const std::string path = ClaimPath(run, name);
  FileStatus status;
  if (StatusOfEntry(path, status) != FileError::kNone || status.kind != FileKind::kRegular) {
    return claim;
  }
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  const std::string text(bytes.begin(), bytes.end());
  const size_t packetAt = text.find("\r\nPACKET ");
  claim.there = true;
  if (!text.starts_with("OWNER ") || packetAt == std::string::npos) return claim;  // names nothing
  claim.owner = text.substr(6, packetAt - 6);
  const char* at = text.data() + packetAt + 9;
  const char* end = text.data() + text.size();
  const std::from_chars_result length = std::from_chars(at, end, claim.packet.length);
  if (length.ec != std::errc() || length.ptr == end || *length.ptr != ' ' ||
      std::from_chars(length.ptr + 1, end, claim.packet.check).ec != std::errc()) {
    claim.packet = {};
  }
  return claim;
}

bool ClaimIsLive(const RunState& run, const PacketClaim& claim, const std::string& name) {
  return claim.there && claim.packet.length != 0 &&
         IdentityOfFile(JoinPath(run.uploadDir, name)) == claim.packet;
}

bool ClaimedByAnother(RunState& run, Sport sport, const std::string& name) {
  const PacketClaim claim = ReadClaim(run, name);
  return claim.owner != SlotOf(run, sport).workDir && ClaimIsLive(run, claim, name);
}

// The lock is held.
void RemoveOwnClaim(RunState& run, Sport sport, const std::string& name) {
  const PacketClaim claim = ReadClaim(run, name);
  if (claim.there && claim.owner == SlotOf(run, sport).workDir) {
    RemoveDurably(ClaimPath(run, name));
  }
}

// The name in the upload directory that the packet goes to, chosen once and kept in the
// journal: the earlier packet whose bets joined this run; else the sport's name, or the next
// of the further names, that is free or holds a packet older than the download packet (the
// player has been online since it was made) and not delivered by this start. Empty when every
// name holds newer bets. The note tells the player what became of an earlier packet.
std::string ChooseUploadName(RunState& run, Sport sport, const BetJournal& journal,
                             std::string& note, std::string& refused, bool& replaces) {
  const std::string& first = SlotOf(run, sport).uploadPacketName;
  replaces = true;
  if (journal.joined && !journal.joining.empty()) {
    if (SlotOf(run, sport).deliveredAtStart != journal.joining) {
      joinedPackets.push_back(journal.joining);
    }
    // The joined packet is replaced only while it is still the one this run claimed (a run of a
    // version without claims claimed none). When it has changed since, its bets are no longer
    // there but in this run's packet, which then goes under a name of its own.
    const PacketClaim claim = ReadClaim(run, journal.joining);
    if (!claim.there ||
        (claim.owner == SlotOf(run, sport).workDir && ClaimIsLive(run, claim, journal.joining))) {
      return journal.joining;
    }
  }
  const std::vector<std::string> names = UploadNames(run, sport);
  for (size_t k = 1; k <= names.size(); ++k) {
    const std::string& name = names[k - 1];
    const std::string path = JoinPath(run.uploadDir, name);
    // A link, device or pipe under the name is the player's to clear: nothing goes past it.
    if (!OrdinaryFileOrFree(path)) {
      refused = name;
      return {};
    }
    FileStatus status;
    const FileError error = StatusOfName(path, status);
    if (error == FileError::kNotFound) {
      replaces = false;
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
        name != journal.joining && !ClaimedByAnother(run, sport, name) &&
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

bool ClaimEarlierPacket(RunState& run, Sport sport, const std::string& name) {
  const UploadDirectoryLock lock(run.uploadDir);
  if (!lock.Held() || ClaimedByAnother(run, sport, name)) return false;
  const PacketIdentity packet = IdentityOfFile(JoinPath(run.uploadDir, name));
  if (packet.length == 0) return false;
  const std::string text = "OWNER " + SlotOf(run, sport).workDir + "\r\nPACKET " +
                           std::to_string(packet.length) + " " + std::to_string(packet.check) +
                           "\r\n";
  return ReplaceFileDurably(ClaimPath(run, name), text) == 0;
}

void GiveUpEarlierPacketClaim(RunState& run, Sport sport, const std::string& name) {
  const UploadDirectoryLock lock(run.uploadDir);
  if (lock.Held()) RemoveOwnClaim(run, sport, name);
}

const std::vector<std::string>& KeptPackets() { return keptPackets; }
const std::vector<std::string>& JoinedPackets() { return joinedPackets; }

void ForgetPacketProblems() {
  packetProblemShown = false;
  keptPackets.clear();
  joinedPackets.clear();
}

void RemoveAbandonedUploadCopies(RunState& run) {
  // Every copy writes its half-made packets there only while it holds the lock: whatever is
  // there while this one holds it was left by a copy that stopped.
  const UploadDirectoryLock lock(run.uploadDir);
  if (!lock.Held()) return;
  std::vector<std::string> names;
  SearchBuffer search;
  for (int code = FindFirst(search, JoinPath(run.uploadDir, HiddenName("WGR_*.UP.*")), kAttrHidden);
       code == 0; code = FindNext(search)) {
    names.push_back(FoundName(search));
  }
  for (const std::string& name : names) DeleteFile(JoinPath(run.uploadDir, name));
}

namespace {

// The packet is under its name in the upload directory: the journal says so, then the mark goes.
PacketOutcome Delivered(RunState& run, Sport sport, BetJournal& journal,
                        const std::string& markPath, const std::string& note) {
  SyncDirectory(run.uploadDir);
  journal.delivered = true;
  // Without it the next start delivers again.
  WriteBetJournal(SlotOf(run, sport).workDir, journal);
  RemoveDurably(markPath);
  if (journal.joined && !journal.joining.empty()) RemoveOwnClaim(run, sport, journal.joining);
  SlotOf(run, sport).deliveredName = journal.delivering;
  if (!note.empty()) ShowPacketProblem(note);
  return PacketOutcome::kDelivered;
}

}  // namespace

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
    // Only a file that is not there holds no bets: one that cannot be looked at (a failing
    // disk) ends the packing with the error, its bets kept where they are.
    FileStatus status;
    const FileError error = StatusOfName(betPath, status);
    if (error == FileError::kNotFound || error == FileError::kNotDirectory) continue;
    if (error != FileError::kNone) FailWith(error);
    if (status.kind == FileKind::kRegular && status.size > 0) betPaths.push_back(betPath);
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

  // The name it goes to is in the journal before the copy, with what tells this packet apart,
  // so that a start after a stop knows whether the file under that name is this packet.
  const UploadDirectoryLock lock(run.uploadDir);
  if (!lock.Held()) return NotDelivered(packetPath);
  BetJournal journal = ReadBetJournal(dir);
  if (!journal.there) journal.card = card;
  std::string note;
  std::string refused;
  bool replaces = true;
  if (!journal.delivering.empty() && journal.deliveringLength != 0) {
    const PacketIdentity there = IdentityOfFile(JoinPath(run.uploadDir, journal.delivering));
    if (there.length == journal.deliveringLength && there.check == journal.deliveringCheck) {
      return Delivered(run, sport, journal, markPath, note);
    }
    // That try stopped before its packet got there: the name is chosen again, as it may be
    // another copy's by now.
    journal.delivering.clear();
  }
  const bool chosenNow = journal.delivering.empty();
  const PacketIdentity packet = IdentityOfFile(packetPath);
  for (int attempt = 0;; ++attempt) {
    if (journal.delivering.empty()) {
      journal.delivering = ChooseUploadName(run, sport, journal, note, refused, replaces);
      if (!refused.empty()) return NotDelivered(packetPath, NotOrdinaryText(refused));
      journal.deliveringLength = packet.length;
      journal.deliveringCheck = packet.check;
      if (journal.delivering.empty() || WriteBetJournal(dir, journal) != 0) {
        return NotDelivered(packetPath);
      }
    }
    const std::string destination = JoinPath(run.uploadDir, journal.delivering);
    const int code =
        replaces ? CopyFile(packetPath, destination) : CopyFileToFreeName(packetPath, destination);
    if (code == 0) break;
    // A free name that a copy of an older version (which takes no lock) took first: the next.
    if (code == kDosFileExists && attempt < 9) {
      journal.delivering.clear();
      note.clear();
      continue;
    }
    // A failed copy leaves the name as it was: the next try chooses again. A name chosen by
    // an earlier version's try stays, since that try may have put the packet there before it
    // stopped.
    const std::string failedName = journal.delivering;
    if (chosenNow || journal.deliveringLength != 0) {
      journal.delivering.clear();
      WriteBetJournal(dir, journal);
    }
    // A link, device or pipe in the packet's place is left as it is.
    if (!OrdinaryFileOrFree(destination)) {
      return NotDelivered(packetPath, NotOrdinaryText(failedName));
    }
    return NotDelivered(packetPath);
  }
  return Delivered(run, sport, journal, markPath, note);
}
