#include <algorithm>
#include <ctime>

#include <minizip/zip.h>

#include "common/archive_io.h"
#include "testing/packet_writer.h"

bool WriteZipArchive(std::string_view zipPath, const std::vector<PacketMember>& members) {
  const std::string path(zipPath);
  ZipWriter archive(zipOpen64(path.c_str(), APPEND_STATUS_CREATE));
  if (archive == nullptr) return false;
  const zip_fileinfo info = ZipInfoAt(std::time(nullptr));
  bool ok = true;
  for (const PacketMember& member : members) {
    // Names go in as given (the board's packets use the PC character set, no UTF-8 flag).
    ok = zipOpenNewFileInZip64(archive.get(), member.name.c_str(), &info, nullptr, 0, nullptr, 0,
                               nullptr, Z_DEFLATED, 6,
                               member.bytes.size() >= 0xffffffffu ? 1 : 0) == ZIP_OK;
    for (size_t at = 0; ok && at < member.bytes.size();) {
      const size_t piece = std::min<size_t>(member.bytes.size() - at, 1u << 30);
      ok = zipWriteInFileInZip(archive.get(), member.bytes.data() + at,
                               static_cast<unsigned>(piece)) == ZIP_OK;
      at += piece;
    }
    ok = zipCloseFileInZip(archive.get()) == ZIP_OK && ok;
    if (!ok) break;
  }
  return zipClose(archive.release(), nullptr) == ZIP_OK && ok;
}
