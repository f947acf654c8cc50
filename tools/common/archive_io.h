// What the archiver helpers share: member names in upper case, a member's date as a ZIP entry
// holds it, the owners of an archive being written and of libdeflate's (de)compressor, minizip's
// stream functions over an archive the helper holds, and the one way a helper ends with a reason.
// The helpers' functions answer false with the reason; only main turns a reason into the last line
// and exit status 1, through Refuse.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <libdeflate.h>
#include <minizip/zip.h>

#include "common/tool_system.h"

// Member names in upper case, ASCII letters only: the names of the PC character set's upper
// half are left as they are, as the board writes them.
inline std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return result;
}

// Ends the helper's output with "NAME: " and the reason on standard error; exit status 1.
inline int Refuse(const char* helper, const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", helper, reason.c_str());
  std::fflush(stderr);
  return 1;
}

// An archive being written by minizip: leaving the scope closes it, a failure then ignored;
// the close whose result counts takes it with release().
struct ZipWriterClose {
  void operator()(zipFile archive) const noexcept { zipClose(archive, nullptr); }
};
using ZipWriter = std::unique_ptr<std::remove_pointer_t<zipFile>, ZipWriterClose>;

// libdeflate's compressor and decompressor, made on first use and kept for the whole archive;
// leaving the scope frees them.
struct DeflateFree {
  void operator()(libdeflate_compressor* compressor) const noexcept {
    libdeflate_free_compressor(compressor);
  }
  void operator()(libdeflate_decompressor* decompressor) const noexcept {
    libdeflate_free_decompressor(decompressor);
  }
};
using DeflateCompressor = std::unique_ptr<libdeflate_compressor, DeflateFree>;
using DeflateDecompressor = std::unique_ptr<libdeflate_decompressor, DeflateFree>;

// minizip's stream functions over an archive that the helper holds itself, the stream given to
// every call: it opens as it is, and closing it or asking for an error cannot fail. The helper
// gives the reading, writing, telling and seeking.
inline voidpf ZCALLBACK OpenHeldArchive(voidpf opaque, const void*, int) { return opaque; }
inline int ZCALLBACK NoFailure(voidpf, voidpf) { return 0; }

inline zlib_filefunc64_def HeldArchiveFunctions(void* archive, read_file_func read,
                                                write_file_func write, tell64_file_func tell,
                                                seek64_file_func seek) {
  zlib_filefunc64_def io{};
  io.zopen64_file = OpenHeldArchive;
  io.zread_file = read;
  io.zwrite_file = write;
  io.ztell64_file = tell;
  io.zseek64_file = seek;
  io.zclose_file = NoFailure;
  io.zerror_file = NoFailure;
  io.opaque = archive;
  return io;
}

// The seek of those functions over an archive of size bytes in memory, at being the place now:
// 0 once moved, -1 for a place past the end (at left as it was).
inline long SeekInMemory(uint64_t& at, uint64_t size, ZPOS64_T offset, int origin) {
  uint64_t to = offset;  // wraps like the library's own arithmetic for a backward step
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) to = at + offset;
  if (origin == ZLIB_FILEFUNC_SEEK_END) to = size + offset;
  if (to > size) return -1;
  at = to;
  return 0;
}

// The local time of a moment, in the fields of a ZIP entry.
inline zip_fileinfo ZipInfoAt(time_t moment) {
  zip_fileinfo info{};
  struct tm local {};
  LocalTimeOf(moment, local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return info;
}
