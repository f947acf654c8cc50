#include "shell/recovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/messages.h"
#include "data/bet_files.h"
#include "data/offline_data.h"
#include "data/schedule_file.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/messages.h"
#include "shell/upload_packet.h"

namespace {

struct BetFileKind {
  std::string_view base;
  int recordSize;  // 0: entries of a header and its picks
};
constexpr BetFileKind kBetFileKinds[] = {
    {kStraitBase, kStraightBetSize},
    {kOverBase, kOverUnderBetSize},
    {kParlayBase, 0},
    {kTeaserBase, 0},
};

// The card of a bet file name of ours ("STRAIT.007" gives 7); 0 for any other name.
int CardOfName(std::string_view name, const BetFileKind& kind) {
  if (name.size() != kind.base.size() + 3 || name.substr(0, kind.base.size()) != kind.base) {
    return 0;
  }
  int card = 0;
  for (const char ch : name.substr(kind.base.size())) {
    if (ch < '0' || ch > '9') return 0;
    card = card * 10 + (ch - '0');
  }
  return card == 0 ? 1000 : card;  // card 1000 writes its files as .000
}

// The leading bytes of the file that are whole entries.
size_t WholeLength(const std::string& bytes, const BetFileKind& kind) {
  if (kind.recordSize > 0) return bytes.size() / kind.recordSize * kind.recordSize;
  size_t at = 0;
  while (at + kComboHeaderSize <= bytes.size()) {
    ComboHeader header;
    DecodeComboHeader(reinterpret_cast<const uint8_t*>(bytes.data()) + at, header);
    const size_t end = at + kComboHeaderSize + StoredPicks(header) * kComboPickSize;
    if (end > bytes.size()) break;
    at = end;
  }
  return at;
}

std::string ReadBytes(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The whole entries of the bet files of one card in the directory, by file name.
std::vector<KeptFile> WholeBetFiles(const std::string& dir, int card) {
  std::vector<KeptFile> files;
  for (const BetFileKind& kind : kBetFileKinds) {
    const std::string name = BetFileName(kind.base, card);
    const std::string bytes = ReadBytes(JoinPath(dir, name));
    const size_t whole = WholeLength(bytes, kind);
    if (whole > 0) files.push_back(KeptFile{name, bytes.substr(0, whole)});
  }
  return files;
}

// The card of the bets a run left unpacked in the sport's work directory; 0 when there are
// none (no bet file with a whole entry, or a packet beside them that reached the upload
// directory). The card of the sport's KAVEL.DAT comes first when its files hold bets.
int UnpackedCard(int sport) {
  const std::string& dir = runState.sportWorkDir[sport];
  const bool packetDelivered = FileExists(JoinPath(dir, runState.uploadPacketName[sport])) &&
                               !FileExists(JoinPath(dir, kUnsentMark));
  if (packetDelivered) return 0;
  // The cards that bet files of ours are named for, each once; then those that hold bets.
  std::vector<int> cards;
  SearchBuffer search;
  for (int code = FindFirst(search, JoinPath(dir, "*.*"), 0); code == 0; code = FindNext(search)) {
    const std::string name = FoundName(search);
    for (const BetFileKind& kind : kBetFileKinds) {
      const int card = CardOfName(name, kind);
      if (card != 0 && std::find(cards.begin(), cards.end(), card) == cards.end())
        cards.push_back(card);
    }
  }
  std::erase_if(cards, [&dir](int card) { return WholeBetFiles(dir, card).empty(); });
  if (cards.empty()) return 0;
  const int known = runState.knownCard[sport];
  for (const int card : cards) {
    if (known > 0 && CardExtension(card) == CardExtension(known)) return known;
  }
  return cards.front();
}

// Recovered bets wait under hidden names, which the start's emptying passes over, until they
// join a run's bet files or a run ends: a run stopped before either leaves them for the next
// start, so that they are not only in a packet that the next run would replace.
constexpr std::string_view kCarryPrefix = ".CARRY.";

int RecordSizeOf(std::string_view betFileName) {
  for (const BetFileKind& kind : kBetFileKinds) {
    if (betFileName.starts_with(kind.base)) return kind.recordSize;
  }
  return 0;
}

std::vector<std::string> CarryFileNames(const std::string& dir) {
  std::vector<std::string> names;
  SearchBuffer search;
  const std::string pattern = JoinPath(dir, std::string(kCarryPrefix) + "*");
  for (int code = FindFirst(search, pattern, kAttrHidden); code == 0; code = FindNext(search)) {
    names.push_back(FoundName(search));
  }
  return names;
}

void KeepForCarrying(const std::string& dir, const std::vector<KeptFile>& files) {
  for (const KeptFile& file : files) {
    WriteWholeFile(JoinPath(dir, std::string(kCarryPrefix) + file.name), file.bytes);
  }
  SyncDirectoryOf(JoinPath(dir, "."));
}

// Bets that a stopped run still had waiting become bet files of the directory again, to be
// recovered with whatever else that run left.
void RestoreWaitingBets(const std::string& dir) {
  for (const std::string& name : CarryFileNames(dir)) {
    const std::string betFile = name.substr(kCarryPrefix.size());
    const std::vector<uint8_t> bytes = ReadWholeFile(JoinPath(dir, name));
    AppendToBetFile(JoinPath(dir, betFile), bytes, RecordSizeOf(betFile));
    DeleteFile(JoinPath(dir, name));
  }
}

void ForgetWaitingBets(const std::string& dir) {
  for (const std::string& name : CarryFileNames(dir)) DeleteFile(JoinPath(dir, name));
}

// What the directory's KAVEL.DAT tells of the sport (its card and name), when it still reads.
void LearnSportQuietly(int sport) {
  runState.workDir = runState.sportWorkDir[sport];
  runState.knownCard[sport] = 0;
  runState.knownSportName[sport] = runState.sportTitle[sport];
  try {
    LoadOfflineData(sport);
    runState.knownCard[sport] = offlineData.currentCard;
    runState.knownSportName[sport] = offlineData.sportName;
  } catch (const SportDataUnusable&) {
  } catch (const ProgramFailure&) {
  }
  offlineData = OfflineData{};
}

}  // namespace

void RecoverInterruptedBets() {
  std::vector<std::string> delivered;
  bool failed = false;
  for (int s = 1; s <= kSportCount; ++s) {
    RestoreWaitingBets(runState.sportWorkDir[s]);
    LearnSportQuietly(s);
    const int card = UnpackedCard(s);
    if (card == 0) continue;
    runState.knownCard[s] = static_cast<int16_t>(card);
    std::vector<KeptFile> files = WholeBetFiles(runState.sportWorkDir[s], card);
    const PacketOutcome outcome = BuildUploadPacket(s);
    if (outcome == PacketOutcome::kDelivered) {
      delivered.push_back("'" + runState.uploadPacketName[s] + "'");
      KeepForCarrying(runState.sportWorkDir[s], files);
      runState.recovered[s] = RecoveredBets{static_cast<int16_t>(card), std::move(files), false};
    } else if (outcome == PacketOutcome::kNotDelivered) {
      failed = true;
    }
  }
  for (int s = 1; s <= kSportCount; ++s) {
    runState.knownCard[s] = 0;
    runState.knownSportName[s].clear();
  }
  runState.workDir.clear();
  runState.viewCard = 0;

  if (failed) {
    CenterMessage("Your Bets Stay In The Work Directories Until They Reach The Upload Directory",
                  0);
    PrintLine();
    PressAnyKey();
    ClearScreen();
    ClosingScreen(kExitPacketNotDelivered);
  }
  if (delivered.empty()) return;
  std::string names;
  for (size_t k = 0; k < delivered.size(); ++k) {
    names += (k == 0 ? "" : k + 1 == delivered.size() ? " And " : ", ") + delivered[k];
  }
  CenterMessage("The Bets Of A Run That Did Not Finish Are Now In Your Upload Directory", 0);
  CenterMessage("Upload " + names + " To The BBS To Enter Them", CursorRow());
  PrintLine();
  PressAnyKey();
}

void CarryRecoveredBets(int sport) {
  RecoveredBets& recovered = runState.recovered[sport];
  if (recovered.card <= 0 || recovered.carried || recovered.card != offlineData.currentCard) {
    return;
  }
  for (const KeptFile& file : recovered.files) {
    AppendToBetFile(JoinPath(runState.workDir, file.name),
                    std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()),
                    RecordSizeOf(file.name));
  }
  recovered.carried = true;
  ForgetWaitingBets(runState.workDir);
}

void ForgetRecoveredBetsAtTheEnd() {
  for (int s = 1; s <= kSportCount; ++s) ForgetWaitingBets(runState.sportWorkDir[s]);
}
