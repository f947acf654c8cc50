// kvzip ARCHIVE @LISTFILE
//
// Builds ARCHIVE, replacing an old one, from the files named one per line in the list file
// (lines ended by CR LF or LF, full paths). Each file is stored deflated under its own name in
// upper case, without folders, with its size and CRC in the local header (no data
// descriptors), so that every common reader takes the archive. One line per member.
// Every listed file is checked before anything is written. The archive is put together in
// memory, written to one temporary file beside ARCHIVE and renamed over it at the end, so a
// failed run never leaves a half archive under the final name and keeps the old one. Exit code
// 0 only when every listed file went into the archive; a failure ends the output with one line
// "kvzip: " and the reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include <libdeflate.h>
#include <minizip/zip.h>

#include "common/archive_io.h"

namespace {

constexpr size_t kMaxFileName = 255;
// Level 5 of libdeflate packs text within a few percent of zip's default level 6 in a third of the
// time; its own level 6 is as slow as zip on text of many repeated lines.
constexpr int kLevel = 5;
constexpr int kDeflated = 8;  // the ZIP method number
constexpr int kWindowBits = 15;

int Fail(const std::string& text) { return Refuse("kvzip", text); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string UpperCase(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

bool ReadWhole(int fd, std::string& bytes) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

bool ReadList(const std::string& listPath, std::vector<std::string>& files) {
  const OwnedDescriptor list(::open(listPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (list.fd < 0) return false;
  std::string text;
  if (!ReadWhole(list.fd, text)) return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files.push_back(line);
    start = end + 1;
  }
  return true;
}

// The archive as minizip writes it: into memory, with the seeks back to each local header
// that put the CRC and the sizes there.
struct ArchiveBytes {
  std::string bytes;
  uint64_t at = 0;
};

voidpf ZCALLBACK OpenBytes(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK ReadNothing(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK WriteBytes(voidpf, voidpf stream, const void* buffer, uLong size) {
  ArchiveBytes& archive = *static_cast<ArchiveBytes*>(stream);
  if (archive.at + size > archive.bytes.size()) archive.bytes.resize(archive.at + size);
  std::memcpy(archive.bytes.data() + archive.at, buffer, size);
  archive.at += size;
  return size;
}

ZPOS64_T ZCALLBACK TellBytes(voidpf, voidpf stream) {
  return static_cast<ArchiveBytes*>(stream)->at;
}

long ZCALLBACK SeekBytes(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ArchiveBytes& archive = *static_cast<ArchiveBytes*>(stream);
  uint64_t to = offset;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) to = archive.at + offset;
  if (origin == ZLIB_FILEFUNC_SEEK_END) to = archive.bytes.size() + offset;
  if (to > archive.bytes.size()) return -1;
  archive.at = to;
  return 0;
}

int ZCALLBACK CloseBytes(voidpf, voidpf) { return 0; }
int ZCALLBACK NoError(voidpf, voidpf) { return 0; }

// One compressor and the buffers of one file, kept for the whole archive: the file's bytes and
// their deflated form, each as large as the largest file so far needs.
struct Packer {
  libdeflate_compressor* compressor = nullptr;
  std::vector<unsigned char> data;
  std::vector<unsigned char> packed;
  Packer() = default;
  Packer(const Packer&) = delete;
  Packer& operator=(const Packer&) = delete;
  ~Packer() {
    if (compressor != nullptr) libdeflate_free_compressor(compressor);
  }
};

// Reads the open file whole into packer.data; its length.
bool ReadFile(int fd, const struct stat& st, Packer& packer, size_t& size) {
  size = 0;
  if (packer.data.size() < static_cast<size_t>(st.st_size) + 1)
    packer.data.resize(static_cast<size_t>(st.st_size) + 1);
  for (;;) {
    if (size == packer.data.size()) packer.data.resize(size * 2);  // the file grew meanwhile
    const ssize_t n = ::read(fd, packer.data.data() + size, packer.data.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    size += static_cast<size_t>(n);
  }
}

// Deflates one open file as a whole and puts it into the archive as a member that minizip
// writes raw, with the CRC and the size worked out here.
bool PackFile(zipFile zip, Packer& packer, const std::string& name, int fd, const struct stat& st) {
  size_t size = 0;
  if (!ReadFile(fd, st, packer, size)) return false;
  if (packer.compressor == nullptr) packer.compressor = libdeflate_alloc_compressor(kLevel);
  if (packer.compressor == nullptr) return false;
  const size_t bound = libdeflate_deflate_compress_bound(packer.compressor, size);
  if (packer.packed.size() < bound) packer.packed.resize(bound);
  const size_t packed = libdeflate_deflate_compress(packer.compressor, packer.data.data(), size,
                                                    packer.packed.data(), bound);
  if (packed == 0 && size != 0) return false;
  const uint32_t crc = libdeflate_crc32(0, packer.data.data(), size);
  const zip_fileinfo info = ZipInfoAt(st.st_mtime);
  const int zip64 = size >= 0xffffffffu ? 1 : 0;
  bool ok =
      zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, kDeflated,
                              kLevel, 1, -kWindowBits, 8, 0, nullptr, 0, 0, 0, zip64) == ZIP_OK;
  for (size_t at = 0; ok && at < packed;) {
    const size_t piece = std::min<size_t>(packed - at, 1u << 30);
    ok =
        zipWriteInFileInZip(zip, packer.packed.data() + at, static_cast<unsigned>(piece)) == ZIP_OK;
    at += piece;
  }
  return zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK && ok;
}

// Puts every listed file into the archive in memory; false with the reason.
bool BuildArchive(const std::vector<std::string>& files, const std::vector<std::string>& names,
                  ArchiveBytes& archive, std::string& problem) {
  zlib_filefunc64_def io{};
  io.zopen64_file = OpenBytes;
  io.zread_file = ReadNothing;
  io.zwrite_file = WriteBytes;
  io.ztell64_file = TellBytes;
  io.zseek64_file = SeekBytes;
  io.zclose_file = CloseBytes;
  io.zerror_file = NoError;
  io.opaque = &archive;
  ZipWriter zip(zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io));
  if (zip == nullptr) {
    problem = "cannot start the archive";
    return false;
  }
  Packer packer;
  for (size_t i = 0; i < files.size(); ++i) {
    const OwnedDescriptor file(::open(files[i].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      problem = files[i] +
                (file.fd < 0 ? std::string(": ") + std::strerror(errno) : " is not a plain file");
      return false;
    }
    std::printf("  Deflating: %s\n", names[i].c_str());
    errno = 0;
    if (!PackFile(zip.get(), packer, names[i], file.fd, st)) {
      const int err = errno;
      problem =
          files[i] + " cannot be packed" + (err != 0 ? std::string(": ") + std::strerror(err) : "");
      return false;
    }
  }
  if (zipClose(zip.release(), nullptr) != ZIP_OK) {
    problem = "cannot finish the archive";
    return false;
  }
  return true;
}

// Writes the bytes to a new file beside the archive and renames it over the archive.
bool PublishArchive(const std::string& archivePath, const std::string& bytes,
                    std::string& problem) {
  const std::string tempPath =
      FolderOf(archivePath) + "/." + BaseName(archivePath) + ".kvzip-" + std::to_string(::getpid());
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  OwnedDescriptor out(::open(tempPath.c_str(), kFlags, 0644));
  if (out.fd < 0 && errno == EEXIST) {  // left by an earlier run that was killed
    ::unlink(tempPath.c_str());
    out.fd = ::open(tempPath.c_str(), kFlags, 0644);
  }
  if (out.fd < 0) {
    problem = "cannot write " + archivePath + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAllBytes(out.fd, bytes.data(), bytes.size());
  int err = errno;
  if (!out.Close() && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tempPath.c_str(), archivePath.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    problem = "cannot write " + archivePath + ": " + std::strerror(err);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[2][0] != '@') {
    std::fprintf(stderr, "usage: kvzip ARCHIVE @LISTFILE\n");
    return 2;
  }
  const std::string archivePath = argv[1];
  std::vector<std::string> files;
  if (!ReadList(argv[2] + 1, files))
    return Fail(std::string("cannot read the list ") + (argv[2] + 1));
  if (files.empty()) return Fail("the list names no files");

  std::vector<std::string> names;
  std::unordered_set<std::string> taken;
  for (const std::string& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return Fail(file + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(file + " is not a plain file");
    const std::string name = UpperCase(BaseName(file));
    if (name.empty() || name.size() > kMaxFileName)
      return Fail(file + " names no file that can be packed");
    if (!taken.insert(name).second) return Fail(name + " is listed twice");
    names.push_back(name);
  }

  ArchiveBytes archive;
  std::string problem;
  try {  // every file is read whole, and the archive is built in memory
    if (!BuildArchive(files, names, archive, problem) ||
        !PublishArchive(archivePath, archive.bytes, problem))
      return Fail(problem);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  std::fflush(stdout);
  return 0;
}
