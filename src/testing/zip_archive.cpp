#include <zip.h>

#include "services/files.h"
#include "testing/packet_writer.h"

bool WriteZipArchive(std::string_view zipPath, const std::vector<PacketMember>& members) {
  int error = 0;
  const std::string path(zipPath);
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  for (const PacketMember& member : members) {
    // The buffers stay alive until zip_close, which reads them.
    zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
    if (source == nullptr) {
      zip_discard(archive);
      return false;
    }
    const zip_int64_t index =
        zip_file_add(archive, member.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  // An archive without members is not written by the library.
  return FileExists(path);
}
