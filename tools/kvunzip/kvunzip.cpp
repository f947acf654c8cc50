// kvunzip -o ARCHIVE DIR
//
// Extracts every file of a ZIP archive into DIR, replacing files of the same name without
// asking. Members are stored flat under the last component of their name, in upper case
// ("WGR_PFB/kavel.dat" becomes KAVEL.DAT); folder entries are passed over. One line per
// member as it goes.
//
// The archive is judged by its central directory: data descriptors, zip64 records, extra
// fields that differ between the local and the central header and archive comments are all
// fine. It is refused as a whole, before anything is written, when a member's name is
// absolute, holds a ".." component, ends in an empty or "." component, is longer than a file
// name may be or holds a control character; when two members come to the same name (ignoring
// case); when a member is a link or another kind of non-file, is encrypted or packed with a
// method other than stored or deflated; when there are more than 10,000 members or their
// declared sizes add up to more than 64 MiB. A damaged member (bad CRC, truncated, inflating
// past its declared size) stops the run and its half-written file is removed. Exit code 0 only
// when every member was extracted.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <minizip/unzip.h>
#include <zlib.h>

#include "common/archive_io.h"

namespace {

constexpr uint64_t kMaxMembers = 10000;
constexpr uint64_t kMaxTotalBytes = 64ull * 1024 * 1024;
constexpr size_t kMaxFileName = 255;  // NAME_MAX of the file systems the work folders live on
constexpr size_t kChunk = size_t{64} * 1024;

int Refuse(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "kvunzip: %s\n", text.c_str());
  std::fflush(stderr);
  return 1;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return result;
}

// A member's name as it may be shown in a message: control characters as "?", at most 100
// characters.
std::string Shown(std::string_view name) {
  std::string shown(name.substr(0, 100));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
  return name.size() > 100 ? shown + "..." : shown;
}

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

// What a member's name comes to in the target folder.
struct NameVerdict {
  std::string fileName;  // the last component, upper case; empty for a folder entry
  std::string problem;   // why the archive is refused; empty when the name is fine
};

// A folder entry is a name ending in a separator that holds no data.
NameVerdict JudgeName(std::string_view name, bool holdsData) {
  NameVerdict verdict;
  if (name.empty()) {
    verdict.problem = "has no name";
    return verdict;
  }
  const bool driveLetter = name.size() >= 3 &&
                           ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':' &&
                           IsSeparator(name[2]);
  if (IsSeparator(name[0]) || driveLetter) {
    verdict.problem = "is an absolute name";
    return verdict;
  }
  for (char ch : name) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      verdict.problem = "holds a control character";
      return verdict;
    }
  }
  size_t start = 0;
  std::string_view last;
  for (;;) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    last = name.substr(start, end - start);
    if (last == "..") {
      verdict.problem = "holds a \"..\" component";
      return verdict;
    }
    if (end == name.size()) break;
    start = end + 1;
  }
  if (last.empty() && !holdsData) return verdict;  // a folder entry
  if (last.empty() || last == ".") {
    verdict.problem = "names no file";
    return verdict;
  }
  if (last.size() > kMaxFileName) {
    verdict.problem = "is longer than a file name may be";
    return verdict;
  }
  verdict.fileName = UpperCase(last);
  return verdict;
}

// The kind of file the member's attributes describe, when the writer recorded Unix modes
// (Unix hosts, macOS, and 7-Zip's flag for them on any host).
mode_t UnixFileType(const unz_file_info64& info) {
  const unsigned host = static_cast<unsigned>(info.version >> 8);
  const bool unixMode = host == 3 || host == 19 || (info.external_fa & 0x8000u) != 0;
  if (!unixMode) return 0;
  return static_cast<mode_t>(info.external_fa >> 16) & S_IFMT;
}

// Debian's minizip 1.1 reads the 64-bit sizes and offsets of the directory's zip64 field only
// on systems where long has 32 bits; elsewhere they stay at their 0xffffffff marks. Only
// members past 4 GiB need that field, far above what a packet may hold, but a writer may put
// it there for any member.
bool SizesOnlyInZip64Field(const unz_file_info64& info, const std::vector<unsigned char>& extra) {
  if (info.compressed_size != 0xffffffffu && info.uncompressed_size != 0xffffffffu) return false;
  const size_t size = std::min<size_t>(info.size_file_extra, extra.size());
  for (size_t at = 0; at + 4 <= size;) {
    const unsigned id = extra[at] | (extra[at + 1] << 8);
    if (id == 1) return true;
    at += 4 + (extra[at + 2] | (extra[at + 3] << 8));
  }
  return false;
}

// An archive without members is nothing but the end record at the very start of the file,
// where minizip 1.1 does not look for it.
bool IsEmptyArchive(const unsigned char* bytes, uint64_t size) {
  if (size < 22 || std::memcmp(bytes, "PK\x05\x06", 4) != 0) return false;
  for (size_t at = 4; at < 20; ++at)
    if (bytes[at] != 0) return false;  // disk numbers, member counts, directory size and offset
  return 22u + (bytes[20] | (bytes[21] << 8)) == size;
}

struct Member {
  std::string fileName;  // as stored on disk; empty for a folder entry (nothing written)
  uint64_t packedSize = 0;
  uint64_t size = 0;
  uint32_t crc = 0;
  bool deflated = false;
  time_t mtime = 0;
};

time_t DosTime(const tm_unz& date) {
  struct tm local {};
  local.tm_year = static_cast<int>(date.tm_year) - 1900;
  local.tm_mon = static_cast<int>(date.tm_mon);
  local.tm_mday = static_cast<int>(date.tm_mday);
  local.tm_hour = static_cast<int>(date.tm_hour);
  local.tm_min = static_cast<int>(date.tm_min);
  local.tm_sec = static_cast<int>(date.tm_sec);
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Reads the whole central directory and checks every member before anything is written.
bool CheckMembers(unzFile zip, std::vector<Member>& members, std::string& problem) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
    problem = "cannot read the archive's directory";
    return false;
  }
  if (global.number_entry > kMaxMembers) {
    problem = "the archive holds more than " + std::to_string(kMaxMembers) + " members";
    return false;
  }
  if (global.number_entry == 0) return true;
  members.reserve(static_cast<size_t>(global.number_entry));
  std::unordered_map<std::string, std::string> taken;  // file name -> member name
  taken.reserve(static_cast<size_t>(global.number_entry));
  std::vector<char> nameBuffer(65536);
  std::vector<unsigned char> extraBuffer(65536);
  uint64_t total = 0;
  int rc = unzGoToFirstFile(zip);
  for (uint64_t i = 0; rc == UNZ_OK; ++i, rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nameBuffer.data(), nameBuffer.size() - 1,
                                extraBuffer.data(), extraBuffer.size(), nullptr, 0) != UNZ_OK) {
      problem = "member " + std::to_string(i + 1) + " cannot be read";
      return false;
    }
    const std::string name(nameBuffer.data(), info.size_filename);
    const std::string quoted = "member \"" + Shown(name) + "\" ";
    NameVerdict verdict = JudgeName(name, info.uncompressed_size != 0);
    if (!verdict.problem.empty()) {
      problem = quoted + verdict.problem;
      return false;
    }
    if (SizesOnlyInZip64Field(info, extraBuffer)) {
      problem =
          quoted + "gives its sizes in a zip64 field of the directory, which is not supported";
      return false;
    }
    const mode_t type = UnixFileType(info);
    if (type == S_IFLNK) {
      problem = quoted + "is a symbolic link";
      return false;
    }
    const bool folderEntry = verdict.fileName.empty();
    if (type != 0 && type != S_IFREG && !(type == S_IFDIR && folderEntry)) {
      problem = quoted + "is not a plain file";
      return false;
    }
    if (folderEntry) {
      members.push_back(Member{});
      continue;
    }
    if ((info.flag & 1u) != 0) {
      problem = quoted + "is encrypted";
      return false;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
      problem = quoted + "is packed with an unknown method (" +
                std::to_string(info.compression_method) + ")";
      return false;
    }
    total += info.uncompressed_size;
    if (info.uncompressed_size > kMaxTotalBytes || total > kMaxTotalBytes) {
      problem = "the members would unpack to more than 64 MiB";
      return false;
    }
    const auto [twin, fresh] = taken.emplace(verdict.fileName, name);
    if (!fresh) {
      problem = "members \"" + Shown(twin->second) + "\" and \"" + Shown(name) +
                "\" both come to " + verdict.fileName;
      return false;
    }
    Member member;
    member.fileName = std::move(verdict.fileName);
    member.packedSize = info.compressed_size;
    member.size = info.uncompressed_size;
    member.crc = static_cast<uint32_t>(info.crc);
    member.deflated = info.compression_method == Z_DEFLATED;
    member.mtime = DosTime(info.tmu_date);
    members.push_back(std::move(member));
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    problem = "the archive's directory is damaged";
    return false;
  }
  return true;
}

// Creates the member's file in the folder, in place of an old file of that name. The name is
// a single component, so the file lands in the folder itself; an old entry is unlinked rather
// than opened, so a link planted there is removed and never followed.
int CreateInPlace(int dirFd, const std::string& name) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(dirFd, name.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST) {
    if (::unlinkat(dirFd, name.c_str(), 0) != 0) return -1;
    fd = ::openat(dirFd, name.c_str(), kFlags, 0644);
  }
  return fd;
}

// One inflate state and one pair of buffers for the whole archive.
struct Unpacker {
  z_stream stream{};
  bool ready = false;
  std::vector<unsigned char> in = std::vector<unsigned char>(kChunk);
  std::vector<unsigned char> out = std::vector<unsigned char>(4 * kChunk);
  ~Unpacker() {
    if (ready) inflateEnd(&stream);
  }
};

// Copies or inflates the current member's data into the open file; checks size and CRC.
bool UnpackData(unzFile zip, Unpacker& unpacker, const Member& member, int out,
                std::string& problem) {
  const std::string quoted = "\"" + member.fileName + "\" ";
  if (member.deflated) {
    if (!unpacker.ready) {
      if (inflateInit2(&unpacker.stream, -MAX_WBITS) != Z_OK) {
        problem = "out of memory";
        return false;
      }
      unpacker.ready = true;
    } else {
      inflateReset(&unpacker.stream);
    }
  }
  uint64_t got = 0;
  uint32_t crc = 0;
  size_t pending = 0;  // inflated bytes in unpacker.out not yet written
  // A deflated empty file may come with no data at all.
  bool ended = !member.deflated || (member.size == 0 && member.packedSize == 0);
  for (;;) {
    const int n =
        unzReadCurrentFile(zip, unpacker.in.data(), static_cast<unsigned>(unpacker.in.size()));
    if (n < 0) {
      problem = quoted + "is damaged";
      return false;
    }
    if (n == 0) break;
    if (!member.deflated) {
      got += static_cast<uint64_t>(n);
      if (got > member.size) break;
      crc = static_cast<uint32_t>(crc32(crc, unpacker.in.data(), static_cast<uInt>(n)));
      if (!WriteAllBytes(out, unpacker.in.data(), static_cast<size_t>(n))) {
        problem = quoted + "cannot be written: " + std::strerror(errno);
        return false;
      }
      continue;
    }
    if (ended) continue;  // bytes after the end of the deflated data are left alone
    z_stream& s = unpacker.stream;
    s.next_in = unpacker.in.data();
    s.avail_in = static_cast<uInt>(n);
    while (s.avail_in > 0 && !ended) {
      s.next_out = unpacker.out.data() + pending;
      s.avail_out = static_cast<uInt>(unpacker.out.size() - pending);
      const int rc = inflate(&s, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        problem = quoted + "is damaged: its data does not inflate";
        return false;
      }
      const size_t made = unpacker.out.size() - pending - s.avail_out;
      if (rc == Z_BUF_ERROR && made == 0) {
        problem = quoted + "is damaged: its data does not inflate";
        return false;
      }
      crc =
          static_cast<uint32_t>(crc32(crc, unpacker.out.data() + pending, static_cast<uInt>(made)));
      got += made;
      pending += made;
      ended = rc == Z_STREAM_END;
      if (got > member.size) break;
      if (pending == unpacker.out.size() || ended) {
        if (!WriteAllBytes(out, unpacker.out.data(), pending)) {
          problem = quoted + "cannot be written: " + std::strerror(errno);
          return false;
        }
        pending = 0;
      }
    }
    if (got > member.size) break;
  }
  if (got > member.size) {
    problem = quoted + "is larger than the archive says";
    return false;
  }
  if (!ended || got < member.size) {
    problem = quoted + "is truncated";
    return false;
  }
  if (crc != member.crc) {
    problem = quoted + "is damaged: its CRC does not match";
    return false;
  }
  return true;
}

bool ExtractMember(unzFile zip, int dirFd, Unpacker& unpacker, const Member& member,
                   std::string& problem) {
  if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK) {
    problem =
        "\"" + member.fileName + "\" is damaged: its local header does not match the directory";
    return false;
  }
  const int out = CreateInPlace(dirFd, member.fileName);
  if (out < 0) {
    problem = "\"" + member.fileName + "\" cannot be created: " + std::strerror(errno);
    unzCloseCurrentFile(zip);
    return false;
  }
  bool ok = UnpackData(zip, unpacker, member, out, problem);
  unzCloseCurrentFile(zip);
  if (ok) {
    const struct timespec times[2] = {{member.mtime, 0}, {member.mtime, 0}};
    ::futimens(out, times);
  }
  if (::close(out) != 0 && ok) {
    problem = "\"" + member.fileName + "\" cannot be written: " + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlinkat(dirFd, member.fileName.c_str(), 0);
  return ok;
}

// The archive is read through a read-only mapping of the whole file.
struct MappedFile {
  const unsigned char* bytes = nullptr;
  uint64_t size = 0;
  uint64_t at = 0;
};

voidpf ZCALLBACK OpenMapped(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ReadMapped(voidpf, voidpf stream, void* buffer, uLong size) {
  MappedFile& file = *static_cast<MappedFile*>(stream);
  const uint64_t left = file.at < file.size ? file.size - file.at : 0;
  const uLong n = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buffer, file.bytes + file.at, n);
  file.at += n;
  return n;
}

uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellMapped(voidpf, voidpf stream) {
  return static_cast<MappedFile*>(stream)->at;
}

long ZCALLBACK SeekMapped(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  MappedFile& file = *static_cast<MappedFile*>(stream);
  uint64_t to = offset;  // wraps like the library's own arithmetic for a backward step
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) to = file.at + offset;
  if (origin == ZLIB_FILEFUNC_SEEK_END) to = file.size + offset;
  if (to > file.size) return -1;
  file.at = to;
  return 0;
}

int ZCALLBACK CloseMapped(voidpf, voidpf) { return 0; }
int ZCALLBACK NoError(voidpf, voidpf) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "-o") args.erase(args.begin());
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: kvunzip -o ARCHIVE DIR\n");
    return 2;
  }
  const std::string& archivePath = args[0];
  const std::string& dir = args[1];
  // With TZ unset the C library looks at /etc/localtime again for every member's time;
  // naming that same zone once keeps it to one read.
  ::setenv("TZ", ":/etc/localtime", 0);

  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return Refuse("cannot open the folder " + dir + ": " + std::strerror(errno));
  const int archiveFd = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (archiveFd < 0 || ::fstat(archiveFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    const std::string why = archiveFd < 0 ? std::strerror(errno) : "not a ZIP archive";
    if (archiveFd >= 0) ::close(archiveFd);
    ::close(dirFd);
    return Refuse(archivePath + " is not a readable archive: " + why);
  }
  MappedFile mapped;
  mapped.size = static_cast<uint64_t>(st.st_size);
  void* mapping =
      ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, archiveFd, 0);
  ::close(archiveFd);
  if (mapping == MAP_FAILED) {
    ::close(dirFd);
    return Refuse(archivePath + " is not a readable archive: " + std::strerror(errno));
  }
  mapped.bytes = static_cast<const unsigned char*>(mapping);

  zlib_filefunc64_def io{};
  io.zopen64_file = OpenMapped;
  io.zread_file = ReadMapped;
  io.zwrite_file = WriteNothing;
  io.ztell64_file = TellMapped;
  io.zseek64_file = SeekMapped;
  io.zclose_file = CloseMapped;
  io.zerror_file = NoError;
  io.opaque = &mapped;
  unzFile zip = unzOpen2_64(archivePath.c_str(), &io);
  if (zip == nullptr && IsEmptyArchive(mapped.bytes, mapped.size)) {
    std::printf("Archive: %s\n", archivePath.c_str());
    std::fflush(stdout);
    ::munmap(mapping, static_cast<size_t>(st.st_size));
    ::close(dirFd);
    return 0;
  }
  if (zip == nullptr) {
    ::munmap(mapping, static_cast<size_t>(st.st_size));
    ::close(dirFd);
    return Refuse(archivePath + " is not a readable archive: no whole ZIP directory found");
  }

  std::printf("Archive: %s\n", archivePath.c_str());
  std::vector<Member> members;
  std::string problem;
  bool ok = CheckMembers(zip, members, problem);
  Unpacker unpacker;
  int rc = ok && !members.empty() ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE;
  for (size_t i = 0; ok && i < members.size(); ++i, rc = unzGoToNextFile(zip)) {
    if (rc != UNZ_OK) {
      problem = "the archive's directory is damaged";
      ok = false;
      break;
    }
    const Member& member = members[i];
    if (member.fileName.empty()) continue;  // a folder entry
    std::printf(member.deflated ? "  Inflating: %s\n" : "  Extracting: %s\n",
                member.fileName.c_str());
    ok = ExtractMember(zip, dirFd, unpacker, member, problem);
  }
  unzClose(zip);
  ::munmap(mapping, static_cast<size_t>(st.st_size));
  ::close(dirFd);
  if (!ok) return Refuse(problem);
  std::fflush(stdout);
  return 0;
}
