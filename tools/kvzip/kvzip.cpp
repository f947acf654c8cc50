// kvzip ARCHIVE @LISTFILE
//
// Builds ARCHIVE, replacing an old one, from the files named one per line in the list file
// (lines ended by CR LF or LF, full paths). Each file is stored deflated under its own name in
// upper case, without folders, with its size and CRC in the local header (no data
// descriptors), so that every common reader takes the archive. One line per member.
// Every listed file is checked before anything is written. The archive is put together in
// memory, written to one temporary file beside ARCHIVE and renamed over it at the end, so a
// failed run never leaves a half archive under the final name and keeps the old one. Exit code
// 0 only when every listed file went into the archive.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>

#include "common/archive_io.h"

namespace {

constexpr size_t kMaxFileName = 255;
constexpr size_t kChunk = size_t{64} * 1024;

int Fail(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "kvzip: %s\n", text.c_str());
  std::fflush(stderr);
  return 1;
}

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
  const int fd = ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  const bool ok = ReadWhole(fd, text);
  ::close(fd);
  if (!ok) return false;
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

// One deflate state for the whole archive, reset for every member.
struct Packer {
  z_stream stream{};
  bool ready = false;
  std::vector<unsigned char> in = std::vector<unsigned char>(kChunk);
  std::vector<unsigned char> out = std::vector<unsigned char>(kChunk);
  ~Packer() {
    if (ready) deflateEnd(&stream);
  }
};

// Deflates one open file into the archive as a member that is already open in raw mode.
bool PackData(zipFile zip, Packer& packer, int fd, uint64_t& size, uint32_t& crc) {
  if (!packer.ready) {
    if (deflateInit2(&packer.stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      return false;
    packer.ready = true;
  } else if (deflateReset(&packer.stream) != Z_OK) {
    return false;
  }
  z_stream& s = packer.stream;
  size = 0;
  crc = 0;
  for (bool last = false; !last;) {
    ssize_t n = ::read(fd, packer.in.data(), packer.in.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    last = n == 0;
    size += static_cast<uint64_t>(n);
    crc = static_cast<uint32_t>(crc32(crc, packer.in.data(), static_cast<uInt>(n)));
    s.next_in = packer.in.data();
    s.avail_in = static_cast<uInt>(n);
    do {
      s.next_out = packer.out.data();
      s.avail_out = static_cast<uInt>(packer.out.size());
      if (deflate(&s, last ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
      const unsigned made = static_cast<unsigned>(packer.out.size() - s.avail_out);
      if (made > 0 && zipWriteInFileInZip(zip, packer.out.data(), made) != ZIP_OK) return false;
    } while (s.avail_out == 0);
  }
  return true;
}

zip_fileinfo FileInfo(const struct stat& st) { return ZipInfoAt(st.st_mtime); }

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
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
  if (zip == nullptr) {
    problem = "cannot start the archive";
    return false;
  }
  Packer packer;
  for (size_t i = 0; i < files.size(); ++i) {
    const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      problem =
          files[i] + (fd < 0 ? std::string(": ") + std::strerror(errno) : " is not a plain file");
      if (fd >= 0) ::close(fd);
      zipClose(zip, nullptr);
      return false;
    }
    std::printf("  Deflating: %s\n", names[i].c_str());
    const zip_fileinfo info = FileInfo(st);
    const int zip64 = static_cast<uint64_t>(st.st_size) >= 0xffffffffu ? 1 : 0;
    uint64_t size = 0;
    uint32_t crc = 0;
    int err = 0;
    bool ok = zipOpenNewFileInZip4_64(zip, names[i].c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, 6, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                                      0, 0, 0, zip64) == ZIP_OK;
    if (ok && !PackData(zip, packer, fd, size, crc)) {
      ok = false;
      err = errno;
    }
    ok = zipCloseFileInZipRaw64(zip, size, crc) == ZIP_OK && ok;
    ::close(fd);
    if (!ok) {
      problem =
          files[i] + " cannot be packed" + (err != 0 ? std::string(": ") + std::strerror(err) : "");
      zipClose(zip, nullptr);
      return false;
    }
  }
  if (zipClose(zip, nullptr) != ZIP_OK) {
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
  int fd = ::open(tempPath.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST) {  // left by an earlier run that was killed
    ::unlink(tempPath.c_str());
    fd = ::open(tempPath.c_str(), kFlags, 0644);
  }
  if (fd < 0) {
    problem = "cannot write " + archivePath + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAllBytes(fd, bytes.data(), bytes.size());
  int err = errno;
  if (::close(fd) != 0 && ok) {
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
  if (!BuildArchive(files, names, archive, problem) ||
      !PublishArchive(archivePath, archive.bytes, problem))
    return Fail(problem);
  std::fflush(stdout);
  return 0;
}
