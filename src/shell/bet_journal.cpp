/*
 * Turns a BetJournal into a small text file of CR LF lines and back, a key word first on each line
 * and its values split by blanks. Reading takes the file only when it is complete and otherwise
 * returns the defaults with `there` false; writing puts out the whole text and hands it over to
 * replace the old file. The key words and the order of the values are spelled out in both
 * functions, so a change to one needs the same change in the other.
 */
#include "shell/bet_journal.h"

#include <charconv>
#include <vector>

#include "services/durable_file.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"

namespace {

// Reads the digits at the start and stops at the first other character, so "12 34" gives 12.
// Without leading digits, or with a number too large for int64_t, value keeps its 0.
int64_t NumberOf(std::string_view text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The word after the key and a blank; empty when the line does not start with the key.
bool Keyed(std::string_view line, std::string_view key, std::string_view& rest) {
  // A match of the prefix alone: "CARD7" passes too, with "7" as the rest. On false, rest is left
  // as it was; on true it is a view into the line and lives no longer than the text.
  if (!line.starts_with(key)) return false;
  rest = line.substr(key.size());
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return true;
}

}  // namespace

BetJournal ReadBetJournal(std::string_view dir) {
  BetJournal journal;
  const std::string path = JoinPath(dir, kJournalName);
  FileStatus status;
  const FileError error = StatusOfName(path, status);
  // A journal that cannot be looked at is no missing one: guessing from the files instead
  // could send its bets a second time.
  if (error != FileError::kNone && error != FileError::kNotFound &&
      error != FileError::kNotDirectory) {
    FailWith(error);
  }
  if (error != FileError::kNone || status.kind != FileKind::kRegular || status.size > 4096) {
    return journal;
  }
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  const std::string text(bytes.begin(), bytes.end());
  // Written whole by a rename, the journal ends with its END line or is not ours.
  if (!text.ends_with("END\r\n")) return journal;
  journal.there = true;
  size_t at = 0;
  // The text ends with CR LF here, so after the END line `at` stands exactly on text.size() and
  // the loop stops. Lines with an unknown key, END among them, are passed over.
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 2;
    std::string_view rest;
    if (Keyed(line, "CARD", rest)) {
      journal.card = static_cast<int>(NumberOf(rest));
    } else if (Keyed(line, "DOWNLOAD", rest)) {
      const size_t blank = rest.find(' ');
      journal.downloadSeconds = NumberOf(rest.substr(0, blank));
      if (blank != std::string_view::npos)
        journal.downloadNanoseconds = NumberOf(rest.substr(blank + 1));
    } else if (Keyed(line, "SETTINGS", rest)) {
      const size_t blank = rest.find(' ');
      journal.allowLineChange = std::string(rest.substr(0, blank));
      journal.tolerance =
          blank == std::string_view::npos ? "" : std::string(rest.substr(blank + 1));
    } else if (Keyed(line, "JOINING", rest)) {
      // Split at the first blank alone: "JOINING A STRAIT.007=40 OVER.007=17" gives joining "A"
      // and carried "STRAIT.007=40 OVER.007=17", with its inner blank kept.
      const size_t blank = rest.find(' ');
      journal.joining = std::string(rest.substr(0, blank));
      journal.carried = blank == std::string_view::npos ? "" : std::string(rest.substr(blank + 1));
    } else if (line == "JOINED") {
      journal.joined = true;
    } else if (Keyed(line, "DELIVERING", rest)) {
      const size_t blank = rest.find(' ');
      journal.delivering = std::string(rest.substr(0, blank));
      if (blank != std::string_view::npos) {
        const std::string_view numbers = rest.substr(blank + 1);
        const size_t second = numbers.find(' ');
        journal.deliveringLength = static_cast<uint64_t>(NumberOf(numbers.substr(0, second)));
        if (second != std::string_view::npos) {
          const std::string_view check = numbers.substr(second + 1);
          // Parsed straight into the unsigned field, since NumberOf would return 0 for a check
          // number above the int64_t range.
          std::from_chars(check.data(), check.data() + check.size(), journal.deliveringCheck);
        }
      }
    } else if (line == "DELIVERED") {
      journal.delivered = true;
    }
  }
  return journal;
}

int WriteBetJournal(std::string_view dir, const BetJournal& journal) {
  std::string text = "CARD " + std::to_string(journal.card) + "\r\n";
  text += "DOWNLOAD " + std::to_string(journal.downloadSeconds) + " " +
          std::to_string(journal.downloadNanoseconds) + "\r\n";
  text += "SETTINGS " + journal.allowLineChange + " " + journal.tolerance + "\r\n";
  if (!journal.joining.empty())
    text += "JOINING " + journal.joining + " " + journal.carried + "\r\n";
  if (journal.joined) text += "JOINED\r\n";
  if (!journal.delivering.empty()) {
    text += "DELIVERING " + journal.delivering;
    // With length 0 the name stands alone on the line, and the reader leaves both numbers at 0,
    // which means not known.
    if (journal.deliveringLength != 0) {
      text += " " + std::to_string(journal.deliveringLength) + " " +
              std::to_string(journal.deliveringCheck);
    }
    text += "\r\n";
  }
  if (journal.delivered) text += "DELIVERED\r\n";
  text += "END\r\n";
  return ReplaceFileDurably(JoinPath(dir, kJournalName), text);
}

bool NewerThanDownload(const BetJournal& journal, int64_t seconds, int64_t nanoseconds) {
  // An unknown download time makes no packet newer. Otherwise seconds decide first: against 100 s
  // and 500 ns, the times 101 s 0 ns and 100 s 500 ns count as newer, 100 s 499 ns does not.
  if (journal.downloadSeconds == 0) return false;
  // The same time (file times move in steps of a few milliseconds) counts as later: nobody
  // uploads and downloads again in between.
  return seconds > journal.downloadSeconds ||
         (seconds == journal.downloadSeconds && nanoseconds >= journal.downloadNanoseconds);
}
