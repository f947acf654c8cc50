/*
 * Reads a text file into lines and writes text back, each time as one complete operation. Reading
 * goes through a DataFile and splits the bytes in memory. The writers build their full text first,
 * then share one path that opens the file, writes, closes and reports failures.
 */
#include "services/text_files.h"

#include "platform/owned_file.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"

namespace {

// Opens the file for writing, creating it when missing; fails to the error handler.
OwnedFile OpenForWriting(std::string_view name, unsigned flags) {
  // Refused before the system is asked: a zero byte inside would end the name early where it is
  // passed as a C string.
  if (name.empty() || name.find('\0') != std::string_view::npos) Fail(kFailBadFileName);
  OwnedFile file;
  if (const FileError error = OpenFile(name, kOpenWrite | kOpenCreate | flags, file.handle);
      error != FileError::kNone) {
    FailOnName(error, name);
  }
  return file;
}

void WriteAllAndClose(OwnedFile file, std::string_view text) {
  const FileError written = WriteAll(file.handle, text.data(), text.size());
  // The close runs even after a failed write. Both results are kept so that the write's failure,
  // which came first, is the one reported.
  const FileError closed = CloseOwnedFile(file);
  if (written != FileError::kNone) FailWith(written);
  if (closed != FileError::kNone) FailWith(closed);
}

}  // namespace

std::vector<std::string> ReadTextLines(std::string_view name) {
  DataFile file;
  // A missing file ends the program here, whereas ReadWholeFile returns empty contents for it.
  if (!OpenDataFile(file, name, false)) Fail(kFailFileNotFound);
  std::vector<uint8_t> bytes(static_cast<size_t>(DataFileLength(file)));
  // Trims to what was really read, in case the file became shorter after its length was taken.
  bytes.resize(ReadBytesAt(file, 0, bytes));
  CloseDataFile(file);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char ch = static_cast<char>(bytes[i]);
    const bool lastByte = i + 1 == bytes.size();
    // A CR as the last byte ends a line too, and taking it here keeps the look at bytes[i + 1]
    // below within range. "A", CR LF, CR LF gives "A" and an empty line; a CR elsewhere without LF
    // stays in the text.
    if (ch == '\n' || (ch == '\r' && lastByte)) {
      lines.push_back(line);
      line.clear();
    } else if (ch == '\r' && bytes[i + 1] == '\n') {
      // the CR of a CR LF pair
    } else {
      line += ch;
    }
  }
  // A last line without its line end still counts; no empty line is made up after the last end.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void WriteWholeFile(std::string_view name, std::string_view bytes) {
  // The bytes go out unchanged, with no line ends added.
  WriteAllAndClose(OpenForWriting(name, kOpenTruncate), bytes);
}

void WriteTextLines(std::string_view name, const std::vector<std::string>& lines) {
  // Joined before the file is opened, since opening already empties it. An empty list leaves an
  // empty file.
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  WriteAllAndClose(OpenForWriting(name, kOpenTruncate), text);
}

void AppendTextLine(std::string_view name, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  // Text and line end go out in one write call, after whatever the file already holds.
  WriteAllAndClose(OpenForWriting(name, kOpenAppend), text);
}
