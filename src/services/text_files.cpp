#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"

namespace {

int OpenForWriting(std::string_view name, int flags) {
  if (name.empty() || name.find('\0') != std::string_view::npos) Fail(kFailBadFileName);
  const int fd = OpenFileName(name, O_WRONLY | O_CREAT | flags);
  if (fd < 0) {
    const int err = errno;
    // A file that cannot be created because its directory is missing is "path not found".
    if (DosErrorForName(err, name) == kDosPathNotFound) Fail(kFailPathNotFound);
    FailWithErrno(err);
  }
  return fd;
}

void WriteAllAndClose(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int err = put < 0 ? errno : ENOSPC;
      ::close(fd);
      FailWithErrno(err);
    }
    done += static_cast<size_t>(put);
  }
  if (::close(fd) != 0 && errno != EINTR) FailWithErrno(errno);
}

}  // namespace

std::vector<std::string> ReadTextLines(std::string_view name) {
  DataFile file;
  if (!OpenDataFile(file, name, false)) Fail(kFailFileNotFound);
  std::vector<uint8_t> bytes(static_cast<size_t>(DataFileLength(file)));
  bytes.resize(ReadBytesAt(file, 0, bytes));
  CloseDataFile(file);
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char ch = static_cast<char>(bytes[i]);
    const bool lastByte = i + 1 == bytes.size();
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
  WriteAllAndClose(OpenForWriting(name, O_TRUNC), std::string(bytes));
}

void WriteTextLines(std::string_view name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  WriteAllAndClose(OpenForWriting(name, O_TRUNC), text);
}

void AppendTextLine(std::string_view name, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  WriteAllAndClose(OpenForWriting(name, O_APPEND), text);
}
