#include "services/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <string>
#include <utility>

#include "services/failure.h"
#include "services/files.h"

namespace {

// A name holding a NUL byte cannot reach the system whole; it names no file.
bool HasNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

bool IsDirectory(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// A file that cannot be created because its directory is missing is "path not found".
[[noreturn]] void FailCreating(int err, std::string_view name) {
  if (name.empty() || HasNul(name)) Fail(kFailBadFileName);
  if (DosErrorForName(err, name) == kDosPathNotFound) Fail(kFailPathNotFound);
  FailWithErrno(err);
}

void RequireOpen(const DataFile& file) {
  if (file.fd < 0) Fail(kFailBadFileNumber);
}

}  // namespace

DataFile::DataFile(DataFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), name(std::move(other.name)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    name = std::move(other.name);
  }
  return *this;
}

DataFile::~DataFile() {
  if (fd >= 0) ::close(fd);
}

bool OpenDataFile(DataFile& file, std::string_view name, bool forWriting) {
  CloseDataFile(file);
  const int fd = OpenFileName(name, forWriting ? O_RDWR : O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    FailWithErrno(errno);
  }
  if (IsDirectory(fd)) {
    ::close(fd);
    return false;
  }
  file.fd = fd;
  file.name = std::string(name);
  return true;
}

void OpenOrCreateDataFile(DataFile& file, std::string_view name) {
  CloseDataFile(file);
  const int fd = OpenFileName(name, O_RDWR | O_CREAT);
  if (fd < 0) FailCreating(errno, name);
  file.fd = fd;
  file.name = std::string(name);
}

void CloseDataFile(DataFile& file) {
  if (file.fd < 0) return;
  const int fd = file.fd;
  file.fd = -1;
  // A failed close can mean that written data never reached the disk.
  if (::close(fd) != 0 && errno != EINTR) FailWithErrno(errno);
}

int64_t DataFileLength(const DataFile& file) {
  RequireOpen(file);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) FailWithErrno(errno);
  return static_cast<int64_t>(info.st_size);
}

size_t ReadBytesAt(const DataFile& file, int64_t offset, std::vector<uint8_t>& bytes) {
  RequireOpen(file);
  if (offset < 0) Fail(kFailBadFileNumber);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), uint8_t{0});
  return done;
}

void WriteBytesAt(const DataFile& file, int64_t offset, const std::vector<uint8_t>& bytes) {
  RequireOpen(file);
  if (offset < 0) Fail(kFailBadFileNumber);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(file.fd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (put < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno);
    }
    if (put == 0) Fail(kFailDiskFull);
    done += static_cast<size_t>(put);
  }
}

std::vector<uint8_t> ReadWholeFile(std::string_view name) {
  std::vector<uint8_t> contents;
  const int fd = OpenFileName(name, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return contents;
    FailWithErrno(errno);
  }
  if (IsDirectory(fd)) {
    ::close(fd);
    return contents;
  }
  uint8_t block[16384];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      FailWithErrno(err);
    }
    if (got == 0) break;
    contents.insert(contents.end(), block, block + got);
  }
  ::close(fd);
  return contents;
}

int64_t RecordCount(const DataFile& file, int recordSize) {
  if (recordSize <= 0) return 0;
  return DataFileLength(file) / recordSize;
}

bool ReadRecord(const DataFile& file, int recordSize, int64_t k, std::vector<uint8_t>& bytes) {
  if (recordSize <= 0 || k < 1) return false;
  bytes.assign(static_cast<size_t>(recordSize), 0);
  return ReadBytesAt(file, (k - 1) * recordSize, bytes) == static_cast<size_t>(recordSize);
}

void WriteRecord(const DataFile& file, int recordSize, int64_t k, const std::vector<uint8_t>& bytes) {
  if (recordSize <= 0 || k < 1) Fail(kFailBadFileNumber);
  std::vector<uint8_t> record(bytes);
  record.resize(static_cast<size_t>(recordSize), 0);
  WriteBytesAt(file, (k - 1) * recordSize, record);
}

int16_t GetInt16(const uint8_t* bytes, size_t offset) {
  const auto value = static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return static_cast<int16_t>(value);
}

int32_t GetInt32(const uint8_t* bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

float GetFloat(const uint8_t* bytes, size_t offset) {
  return std::bit_cast<float>(static_cast<uint32_t>(GetInt32(bytes, offset)));
}

void PutInt16(uint8_t* bytes, size_t offset, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void PutInt32(uint8_t* bytes, size_t offset, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

void PutFloat(uint8_t* bytes, size_t offset, float value) {
  PutInt32(bytes, offset, static_cast<int32_t>(std::bit_cast<uint32_t>(value)));
}

std::string GetText(const uint8_t* bytes, size_t offset, size_t width) {
  return std::string(reinterpret_cast<const char*>(bytes + offset), width);
}

void PutText(uint8_t* bytes, size_t offset, size_t width, std::string_view text) {
  std::fill(bytes + offset, bytes + offset + width, static_cast<uint8_t>(' '));
  std::copy_n(text.begin(), std::min(width, text.size()), bytes + offset);
}
