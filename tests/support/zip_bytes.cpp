/*
 * Reads and patches header fields at byte offsets in an archive held as a string. A member is
 * found through the end record, which gives the directory's offset and count, and then by walking
 * the entries.
 */
#include "support/zip_bytes.h"

uint32_t ZipField(const std::string& zip, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(zip.at(at + static_cast<size_t>(i)));
  return value;
}

void SetZipField(std::string& zip, size_t at, int bytes, uint32_t value) {
  for (int i = 0; i < bytes; ++i, value >>= 8)
    zip.at(at + static_cast<size_t>(i)) = static_cast<char>(value & 0xff);
}

size_t ZipEndRecord(const std::string& zip) { return zip.rfind(std::string("PK\x05\x06", 4)); }

ZipMemberAt FindZipMember(const std::string& zip, std::string_view name) {
  const size_t end = ZipEndRecord(zip);
  if (end == std::string::npos) return {};
  size_t entry = ZipField(zip, end + 16, 4);
  // An entry is 46 fixed bytes, then name, extra field and comment, whose lengths lead to the next
  // one.
  for (uint32_t left = ZipField(zip, end + 10, 2); left > 0 && entry + 46 <= end; --left) {
    const size_t nameLength = ZipField(zip, entry + 28, 2);
    if (std::string_view(zip).substr(entry + 46, nameLength) == name)
      return {entry, ZipField(zip, entry + 42, 4)};
    entry += 46 + nameLength + ZipField(zip, entry + 30, 2) + ZipField(zip, entry + 32, 2);
  }
  return {};
}

std::string WithZipComment(const std::string& zip, const std::string& comment) {
  // Keeps the end record's 22 fixed bytes; the last two hold the comment's length, so 65,535 is
  // the most.
  std::string result = zip.substr(0, ZipEndRecord(zip) + 22);
  SetZipField(result, result.size() - 2, 2, static_cast<uint32_t>(comment.size()));
  return result + comment;
}
