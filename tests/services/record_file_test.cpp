/*
 * Exercises the fixed-offset field functions and the numbered-record calls on files in a temporary
 * folder. The Put and Get functions work on a byte buffer in memory, while WriteRecord and
 * ReadRecord move whole buffers through an open DataFile, counting records from 1 and taking the
 * record size on each call. An fd of -1 marks a DataFile that is not open. A missing file or
 * record shows as false or an empty result, whereas a failed operation throws a ProgramFailure
 * with a number.
 */
#include "services/record_file.h"

#include <gtest/gtest.h>

#include "services/failure.h"
#include "support/file_size_cap.h"
#include "support/temp_dir.h"

TEST(RecordFile, FieldsAreLittleEndianAtTheirOffsets) {
  uint8_t bytes[16] = {};
  // Offsets count bytes from 0 and need no alignment. -2 is 0xFFFE, so its low byte FE lands at 1
  // and FF at 2.
  PutInt16(bytes, 1, -2);
  PutInt32(bytes, 3, 0x12345678);
  PutFloat(bytes, 7, -7.5f);
  PutText(bytes, 11, 4, "AB");
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0x78);
  EXPECT_EQ(bytes[6], 0x12);
  EXPECT_EQ(bytes[7], 0x00);  // -7.5f is 0xC0F00000
  EXPECT_EQ(bytes[9], 0xF0);
  EXPECT_EQ(bytes[10], 0xC0);
  EXPECT_EQ(GetInt16(bytes, 1), -2);
  EXPECT_EQ(GetInt32(bytes, 3), 0x12345678);
  EXPECT_EQ(GetFloat(bytes, 7), -7.5f);
  EXPECT_EQ(GetText(bytes, 11, 4), "AB  ");
  EXPECT_EQ(bytes[15], 0);
  PutText(bytes, 11, 4, "LONGER");
  EXPECT_EQ(GetText(bytes, 11, 4), "LONG");
  // Byte 15 lies just past the four-byte field; a copy that was not cut would leave the E of
  // LONGER here.
  EXPECT_EQ(bytes[15], 0);
  PutInt32(bytes, 0, INT32_MIN);
  EXPECT_EQ(GetInt32(bytes, 0), INT32_MIN);
  PutInt16(bytes, 0, INT16_MIN);
  EXPECT_EQ(GetInt16(bytes, 0), INT16_MIN);
}

TEST(RecordFile, RecordsByNumber) {
  TempDir dir;
  const std::string name = dir.Join("STRAIT.007");
  DataFile file;
  EXPECT_FALSE(OpenDataFile(file, name, false));
  EXPECT_EQ(file.fd, -1);
  OpenOrCreateDataFile(file, name);
  EXPECT_EQ(RecordCount(file, 10), 0);
  WriteRecord(file, 10, 1, std::vector<uint8_t>(10, 'a'));
  // Record 3 starts at byte (3 - 1) * 10 = 20, so the file grows to 30 bytes and record 2, never
  // written, reads as zeros.
  WriteRecord(file, 10, 3, {'c', 'c'});  // padded to the record, the gap filled with zeros
  EXPECT_EQ(DataFileLength(file), 30);
  EXPECT_EQ(RecordCount(file, 10), 3);
  EXPECT_EQ(RecordCount(file, 7), 4);  // rounded down
  std::vector<uint8_t> record;
  ASSERT_TRUE(ReadRecord(file, 10, 3, record));
  EXPECT_EQ(record, (std::vector<uint8_t>{'c', 'c', 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(ReadRecord(file, 10, 2, record));
  EXPECT_EQ(record, std::vector<uint8_t>(10, 0));
  EXPECT_FALSE(ReadRecord(file, 10, 4, record));
  EXPECT_FALSE(ReadRecord(file, 10, 0, record));
  EXPECT_FALSE(ReadRecord(file, 7, 5, record));             // a partial last record is not a record
  WriteRecord(file, 10, 1, std::vector<uint8_t>(12, 'b'));  // cut to the record size
  CloseDataFile(file);
  EXPECT_EQ(file.fd, -1);
  CloseDataFile(file);  // closing twice is harmless

  const std::vector<uint8_t> whole = ReadWholeFile(name);
  ASSERT_EQ(whole.size(), 30u);
  EXPECT_EQ(whole[9], 'b');
  EXPECT_EQ(whole[10], 0);
  EXPECT_TRUE(ReadWholeFile(dir.Join("MISSING")).empty());
  EXPECT_TRUE(ReadWholeFile(dir.path).empty());

  ASSERT_TRUE(OpenDataFile(file, name, false));
  std::vector<uint8_t> tail(8, 0xEE);
  // Only bytes 26 to 29 exist, hence a count of 4. The rest of the buffer is cleared and does not
  // keep its 0xEE.
  EXPECT_EQ(ReadBytesAt(file, 26, tail), 4u);
  EXPECT_EQ(tail, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
  CloseDataFile(file);
  EXPECT_FALSE(OpenDataFile(file, dir.path, false));  // a directory is no data file
}

TEST(RecordFile, FailuresGoToTheErrorHandler) {
  TempDir dir;
  // Turns a thrown ProgramFailure into its number; 0 means the action went through.
  auto failureOf = [](auto action) {
    try {
      action();
    } catch (const ProgramFailure& failure) {
      return failure.number;
    }
    return 0;
  };
  DataFile closed;
  EXPECT_EQ(failureOf([&] { DataFileLength(closed); }), kFailBadFileNumber);
  EXPECT_EQ(failureOf([&] {
              DataFile file;
              OpenOrCreateDataFile(file, dir.Join("NO/X"));
            }),
            kFailPathNotFound);
  if (FileSizeCap::kAvailable) {  // Windows has no cap on file sizes to fill the disk
    DataFile full;
    OpenOrCreateDataFile(full, dir.Join("FULL"));
    // The cap comes after the open, so it is the write that fails and not the creation.
    FileSizeCap cap;
    cap.Set(0);
    EXPECT_EQ(failureOf([&] { WriteBytesAt(full, 0, {1, 2, 3}); }), kFailDiskFull);
    CloseDataFile(full);
  }
  DataFile readOnly;
  OpenOrCreateDataFile(readOnly, dir.Join("R"));
  CloseDataFile(readOnly);
  ASSERT_TRUE(OpenDataFile(readOnly, dir.Join("R"), false));
  EXPECT_EQ(failureOf([&] { WriteRecord(readOnly, 4, 1, {1}); }), kFailBadFileNumber);
  CloseDataFile(readOnly);
}
