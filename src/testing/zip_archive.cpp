/*
 * Writes packet members into a new ZIP archive through minizip, one after another, and stops at
 * the first that fails. Success is reported after the archive itself has closed without error.
 */
#include <algorithm>
#include <memory>
#include <type_traits>

#include <minizip/zip.h>

#include "platform/clock.h"
#include "testing/packet_writer.h"

namespace {

// The archive is closed on every way out, a bad_alloc included.
struct ZipWriterClose {
  // Serves the early exits by exception, where the result of closing can no longer be reported.
  void operator()(zipFile archive) const noexcept { zipClose(archive, nullptr); }
};
using ZipWriter = std::unique_ptr<std::remove_pointer_t<zipFile>, ZipWriterClose>;

// The entries' date: the local time now.
zip_fileinfo InfoNow() {
  const LocalDateTime now = SystemLocalTime();
  zip_fileinfo info{};
  info.tmz_date.tm_sec = static_cast<uInt>(now.second);
  info.tmz_date.tm_min = static_cast<uInt>(now.minute);
  info.tmz_date.tm_hour = static_cast<uInt>(now.hour);
  info.tmz_date.tm_mday = static_cast<uInt>(now.day);
  // minizip counts months from 0, so January goes in as 0; the year is passed in full.
  info.tmz_date.tm_mon = static_cast<uInt>(now.month - 1);
  info.tmz_date.tm_year = static_cast<uInt>(now.year);
  return info;
}

}  // namespace

bool WriteZipArchive(std::string_view zipPath, const std::vector<PacketMember>& members) {
  const std::string path(zipPath);
  ZipWriter archive(zipOpen64(path.c_str(), APPEND_STATUS_CREATE));
  if (archive == nullptr) return false;
  const zip_fileinfo info = InfoNow();
  bool ok = true;
  for (const PacketMember& member : members) {
    // Names go in as given (the board's packets use the PC character set, no UTF-8 flag).
    ok = zipOpenNewFileInZip64(archive.get(), member.name.c_str(), &info, nullptr, 0, nullptr, 0,
                               nullptr, Z_DEFLATED, 6,
                               member.bytes.size() >= 0xffffffffu ? 1 : 0) == ZIP_OK;
    // minizip takes an unsigned length, so large contents go in pieces of at most 1 GiB: 2.5 GiB
    // takes three writes. An empty member needs none.
    for (size_t at = 0; ok && at < member.bytes.size();) {
      const size_t piece = std::min<size_t>(member.bytes.size() - at, 1u << 30);
      ok = zipWriteInFileInZip(archive.get(), member.bytes.data() + at,
                               static_cast<unsigned>(piece)) == ZIP_OK;
      at += piece;
    }
    // The close stands before "&& ok" so that it runs even after a failed write.
    ok = zipCloseFileInZip(archive.get()) == ZIP_OK && ok;
    if (!ok) break;
  }
  // Closing writes the archive's central directory, so its result counts too. The release keeps
  // the deleter from closing a second time.
  return zipClose(archive.release(), nullptr) == ZIP_OK && ok;
}
