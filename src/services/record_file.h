// Files of fixed-size records and byte streams, read and written by byte offset. Failures of
// the system end the program through the error handler with their failure number (disk full
// 61 ...); only a file that cannot be opened at all is an answer (OpenDataFile).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// An open file owns its descriptor: leaving its scope closes it without a word (a failure
// then can only be ignored); CloseDataFile closes it and reports a failure.
struct DataFile {
  FileHandle fd = kNoFile;
  std::string name;

  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  ~DataFile();
};

// Opens an existing file for reading (and writing when forWriting); false when it does not exist
// or is no ordinary file (a directory, device or pipe, or a link when writing). An open file in
// the DataFile is closed first.
bool OpenDataFile(DataFile& file, std::string_view name, bool forWriting);
// Opens for reading and writing, creating the file when missing; a link, device or pipe at the
// name fails to the error handler.
void OpenOrCreateDataFile(DataFile& file, std::string_view name);
void CloseDataFile(DataFile& file);
// Waits until what was written is on the disk.
void SyncDataFile(const DataFile& file);
int64_t DataFileLength(const DataFile& file);
// Reads up to bytes.size() bytes at the offset; returns how many were read (short at the end,
// where the bytes past the count are set to zero).
size_t ReadBytesAt(const DataFile& file, int64_t offset, std::vector<uint8_t>& bytes);
// Writes every byte at the offset; a short write fails as disk full.
void WriteBytesAt(const DataFile& file, int64_t offset, const std::vector<uint8_t>& bytes);
// The same, but a write that stops part-way (disk full) first cuts the file back to oldLength,
// so that it keeps whole records only.
void WriteBytesAtOrCutBack(const DataFile& file, int64_t offset, int64_t oldLength,
                           const std::vector<uint8_t>& bytes);
// Reads the whole file (empty when missing).
std::vector<uint8_t> ReadWholeFile(std::string_view name);

// Record k (from 1) of a file of records of the given size starts at (k - 1) x size; the count
// is the length divided by the size, rounded down.
int64_t RecordCount(const DataFile& file, int recordSize);
// False when record k is not wholly in the file; bytes is resized to the record size.
bool ReadRecord(const DataFile& file, int recordSize, int64_t k, std::vector<uint8_t>& bytes);
// Writes record k (extending the file when past its end); bytes shorter than the record are
// padded with zeros, longer ones are cut.
void WriteRecord(const DataFile& file, int recordSize, int64_t k,
                 const std::vector<uint8_t>& bytes);

// Little-endian field access inside a record's bytes.
int16_t GetInt16(const uint8_t* bytes, size_t offset);
int32_t GetInt32(const uint8_t* bytes, size_t offset);
float GetFloat(const uint8_t* bytes, size_t offset);
void PutInt16(uint8_t* bytes, size_t offset, int16_t value);
void PutInt32(uint8_t* bytes, size_t offset, int32_t value);
void PutFloat(uint8_t* bytes, size_t offset, float value);
// A blank-padded text field: read as stored; written filled with blanks or cut to the width.
std::string GetText(const uint8_t* bytes, size_t offset, size_t width);
void PutText(uint8_t* bytes, size_t offset, size_t width, std::string_view text);
