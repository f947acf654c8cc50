/*
 * Wraps the platform's file calls so that callers deal in byte offsets, numbered records and typed
 * fields. A DataFile is opened first; the functions that need an open file refuse one without a
 * descriptor. Record functions turn a record number into an offset and hand it to the byte
 * functions, which pass system errors to the failure handler. The Get and Put helpers then work on
 * the bytes in memory alone, and their callers must keep offset and width inside the buffer.
 */
#include "services/record_file.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

#include "services/failure.h"
#include "services/files.h"

namespace {

// No file of that name to open: nothing there, or something that is no ordinary file (a folder,
// a device or pipe, a link where the file is to be written).
bool NoFileNamed(FileError error) {
  return error == FileError::kNotFound || error == FileError::kNotDirectory ||
         error == FileError::kNotRegular;
}

void RequireOpen(const DataFile& file) {
  if (file.fd == kNoFile) Fail(kFailBadFileNumber);
}

}  // namespace

// The exchange leaves the source without a descriptor, so its destructor closes nothing and the
// file has one owner.
DataFile::DataFile(DataFile&& other) noexcept
    : fd(std::exchange(other.fd, kNoFile)), name(std::move(other.name)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  // Moving a file onto itself must change nothing; without this test it would close its own
  // descriptor.
  if (this != &other) {
    // The descriptor held before is closed first, or it would leak; a failure of that close is
    // ignored, as in the destructor.
    if (fd != kNoFile) CloseFile(fd);
    fd = std::exchange(other.fd, kNoFile);
    name = std::move(other.name);
  }
  return *this;
}

DataFile::~DataFile() {
  if (fd != kNoFile) CloseFile(fd);
}

bool OpenDataFile(DataFile& file, std::string_view name, bool forWriting) {
  // An earlier file is closed with its failure reported, which the destructor would not do. It is
  // closed even when the new name then turns out not to exist.
  CloseDataFile(file);
  FileHandle handle = kNoFile;
  if (const FileError error = OpenFile(name, forWriting ? kOpenReadWrite : kOpenRead, handle);
      error != FileError::kNone) {
    if (NoFileNamed(error)) return false;
    FailWith(error);
  }
  // Set only after success, so a false answer leaves the DataFile closed.
  file.fd = handle;
  file.name = std::string(name);
  return true;
}

void OpenOrCreateDataFile(DataFile& file, std::string_view name) {
  CloseDataFile(file);
  FileHandle handle = kNoFile;
  // No truncate flag is given, so the contents of an existing file stay.
  if (const FileError error = OpenFile(name, kOpenReadWrite | kOpenCreate, handle);
      error != FileError::kNone) {
    FailOnName(error, name);
  }
  file.fd = handle;
  file.name = std::string(name);
}

void CloseDataFile(DataFile& file) {
  if (file.fd == kNoFile) return;
  // The descriptor is given up before the close is tried, so a failed close is not followed by a
  // second one from the destructor.
  const FileHandle handle = std::exchange(file.fd, kNoFile);
  // A failed close can mean that written data never reached the disk.
  if (const FileError error = CloseFile(handle); error != FileError::kNone) FailWith(error);
}

void SyncDataFile(const DataFile& file) {
  RequireOpen(file);
  if (const FileError error = SyncFile(file.fd); error != FileError::kNone) FailWith(error);
}

int64_t DataFileLength(const DataFile& file) {
  RequireOpen(file);
  FileStatus status;
  if (const FileError error = StatusOfFile(file.fd, status); error != FileError::kNone) {
    FailWith(error);
  }
  return status.size;
}

size_t ReadBytesAt(const DataFile& file, int64_t offset, std::vector<uint8_t>& bytes) {
  RequireOpen(file);
  if (offset < 0) Fail(kFailBadFileNumber);
  // The size of bytes is the request: at offset 8 of a 10-byte file, 4 bytes asked for give done =
  // 2, and the last two are set to zero below.
  size_t done = 0;
  if (const FileError error = ReadFullAt(file.fd, offset, bytes.data(), bytes.size(), done);
      error != FileError::kNone) {
    FailWith(error);
  }
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), uint8_t{0});
  return done;
}

void WriteBytesAt(const DataFile& file, int64_t offset, const std::vector<uint8_t>& bytes) {
  RequireOpen(file);
  if (offset < 0) Fail(kFailBadFileNumber);
  if (const FileError error = WriteAllAt(file.fd, offset, bytes.data(), bytes.size());
      error != FileError::kNone) {
    FailWith(error);
  }
}

// The caller passes the length the file had before the write. With 100-byte records and a length
// of 300, an append at 300 that stops after 40 bytes is cut from 340 back to 300. The cut comes
// before the report because the failure handler ends the program.
void WriteBytesAtOrCutBack(const DataFile& file, int64_t offset, int64_t oldLength,
                           const std::vector<uint8_t>& bytes) {
  RequireOpen(file);
  if (offset < 0) Fail(kFailBadFileNumber);
  if (const FileError error = WriteAllAt(file.fd, offset, bytes.data(), bytes.size());
      error != FileError::kNone) {
    // Nothing more can be done when the cut fails too; the write's failure is the one to report.
    TruncateFile(file.fd, oldLength);
    FailWith(error);
  }
}

std::vector<uint8_t> ReadWholeFile(std::string_view name) {
  std::vector<uint8_t> contents;
  DataFile file;
  if (!OpenDataFile(file, name, false)) return contents;
  uint8_t block[16384];
  for (;;) {
    size_t got = 0;
    if (const FileError error = ReadFull(file.fd, block, sizeof block, got);
        error != FileError::kNone) {
      FailWith(error);
    }
    contents.insert(contents.end(), block, block + got);
    // A short block marks the end. A file of exactly 16384 bytes needs a second read, which gets 0
    // bytes and stops the loop.
    if (got < sizeof block) break;
  }
  return contents;
}

int64_t RecordCount(const DataFile& file, int recordSize) {
  // Answered before the file is touched, which also keeps zero out of the division.
  if (recordSize <= 0) return 0;
  return DataFileLength(file) / recordSize;
}

bool ReadRecord(const DataFile& file, int recordSize, int64_t k, std::vector<uint8_t>& bytes) {
  if (recordSize <= 0 || k < 1) return false;
  // On a partial last record the result is false, yet bytes holds what was there, followed by
  // zeros. For a bad size or number bytes stays as it was.
  bytes.assign(static_cast<size_t>(recordSize), 0);
  return ReadBytesAt(file, (k - 1) * recordSize, bytes) == static_cast<size_t>(recordSize);
}

void WriteRecord(const DataFile& file, int recordSize, int64_t k,
                 const std::vector<uint8_t>& bytes) {
  if (recordSize <= 0 || k < 1) Fail(kFailBadFileNumber);
  // Works on a copy, so the caller's bytes keep their length. Record 3 of size 100 is written at
  // offset 200 and always takes the full 100 bytes.
  std::vector<uint8_t> record(bytes);
  record.resize(static_cast<size_t>(recordSize), 0);
  WriteBytesAt(file, (k - 1) * recordSize, record);
}

int16_t GetInt16(const uint8_t* bytes, size_t offset) {
  // The low byte comes first: FE FF gives 0xFFFE, which the signed cast turns into -2.
  const auto value = static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return static_cast<int16_t>(value);
}

int32_t GetInt32(const uint8_t* bytes, size_t offset) {
  uint32_t value = 0;
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
  // shift into the sign of an int.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<int32_t>(value);
}

float GetFloat(const uint8_t* bytes, size_t offset) {
  // Takes the four bytes as the bit pattern of the float; no numeric conversion happens.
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
  // Trailing blanks and zero bytes stay in the result, which is always width characters long.
  return std::string(reinterpret_cast<const char*>(bytes + offset), width);
}

void PutText(uint8_t* bytes, size_t offset, size_t width, std::string_view text) {
  // Blanks go in first so that a shorter text leaves no old bytes behind: "AB" in a width of 4
  // becomes "AB" and two blanks.
  std::fill(bytes + offset, bytes + offset + width, static_cast<uint8_t>(' '));
  std::copy_n(text.begin(), std::min(width, text.size()), bytes + offset);
}
