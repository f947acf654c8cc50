// The floors of the archivers' work, for bench/archivers.sh: libdeflate deflating each file at
// the level kvzip uses and writing the result, and libdeflate inflating those results and
// writing the files, with nothing of the ZIP format around them.
//   archive_floor deflate LEVEL OUTDIR FILE...   writes OUTDIR/NAME.z (size, then raw deflate)
//   archive_floor inflate OUTDIR FILE.z...       writes OUTDIR/NAME
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads in steps of 1 MiB without asking for the size first: a 2.5 MiB file grows the buffer to 1,
// 2, 3 and 3.5 MiB before the final cut to 2.5. The old contents are dropped, but the capacity
// serves the next file.
bool ReadAll(const std::string& path, std::vector<unsigned char>& bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  bytes.clear();
  size_t size = 0;
  for (;;) {
    bytes.resize(size + (size_t{1} << 20));
    const size_t got = std::fread(bytes.data() + size, 1, bytes.size() - size, in);
    size += got;
    if (got == 0) break;
  }
  bytes.resize(size);
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  return ok;
}

bool WriteAll(const std::string& path, const unsigned char* bytes, size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(bytes, 1, size, out) == size;
  // fclose stands first so that the file is closed even after a short write; it also flushes, so
  // its failure counts as a failed write.
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "deflate") == 0) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(std::atoi(argv[2]));
    std::vector<unsigned char> data;
    std::vector<unsigned char> packed;
    for (int i = 4; i < argc; ++i) {
      if (!ReadAll(argv[i], data)) return 1;
      const size_t bound = libdeflate_deflate_compress_bound(compressor, data.size());
      // The 8 extra bytes in front hold the plain size; the compressor gets the full bound behind
      // them, so its result fits.
      packed.resize(bound + 8);
      const uint64_t size = data.size();
      // The size is stored in the machine's own byte order, and the inflate branch reads it back
      // the same way.
      std::memcpy(packed.data(), &size, 8);
      const size_t made = libdeflate_deflate_compress(compressor, data.data(), data.size(),
                                                      packed.data() + 8, bound);
      if (!WriteAll(std::string(argv[3]) + "/" + BaseName(argv[i]) + ".z", packed.data(), made + 8))
        return 1;
    }
    libdeflate_free_compressor(compressor);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "inflate") == 0) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::vector<unsigned char> packed;
    std::vector<unsigned char> data;
    for (int i = 3; i < argc; ++i) {
      if (!ReadAll(argv[i], packed) || packed.size() < 8) return 1;
      uint64_t size = 0;
      std::memcpy(&size, packed.data(), 8);
      data.resize(size);
      // With nullptr for the actual length, success means that exactly size bytes came out; a
      // shorter result is an error too.
      if (libdeflate_deflate_decompress(decompressor, packed.data() + 8, packed.size() - 8,
                                        data.data(), size, nullptr) != LIBDEFLATE_SUCCESS)
        return 1;
      std::string name = BaseName(argv[i]);
      // Cuts off the .z that the deflate branch added: a.txt.z is written as a.txt.
      name.resize(name.size() - 2);
      if (!WriteAll(std::string(argv[2]) + "/" + name, data.data(), data.size())) return 1;
    }
    libdeflate_free_decompressor(decompressor);
    return 0;
  }
  std::fprintf(stderr,
               "usage: archive_floor deflate LEVEL OUTDIR FILE... | inflate OUTDIR FILE.z...\n");
  return 2;
}
