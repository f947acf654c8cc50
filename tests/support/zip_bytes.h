// Byte edits of a ZIP archive, for packets that are damaged or hostile in one chosen way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

uint32_t ZipField(const std::string& zip, size_t at, int bytes);  // little-endian, 2 or 4 bytes
void SetZipField(std::string& zip, size_t at, int bytes, uint32_t value);

// Where the archive's end record starts (the last one in the file); npos when there is none.
size_t ZipEndRecord(const std::string& zip);

// Where a member's central directory entry and local header start; npos when it is not there.
struct ZipMemberAt {
  size_t central = std::string::npos;
  size_t local = std::string::npos;
};
ZipMemberAt FindZipMember(const std::string& zip, std::string_view name);

// The archive with the comment put in place of its own.
std::string WithZipComment(const std::string& zip, const std::string& comment);
