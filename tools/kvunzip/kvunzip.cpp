// kvunzip -o [-n] [-u] [-m MOST_BYTES] ARCHIVE DIR
//
// Extracts every file of a ZIP archive into DIR, replacing files of the same name without
// asking; with -n, DIR is made new for this user alone (and nothing is done when the name is
// taken). Every file and then DIR are flushed to the disk before success is told, unless -u
// says the archive is unpacked again after a power loss anyway. Members are stored flat under
// the last component of their name, in upper case ("WGR_PFB/kavel.dat" becomes KAVEL.DAT);
// folder entries are passed over. One line per member as it goes.
//
// The archive is judged by its central directory, found through the end record whose comment
// reaches the end of the file (a comment may be 65,535 bytes long and may itself hold bytes
// that look like an end record). Data descriptors, zip64 records, extra fields that differ
// between the local and the central header and archive comments are all fine. It is refused as
// a whole, before anything is written, when the end record's member count or directory size
// disagrees with the directory, when bytes stand before the archive, when a member's name is
// absolute, holds a ".." component, ends in an empty or "." component, is longer than a file
// name may be or holds a control character; when two members come to the same name (ignoring
// case); when a member is a link or another kind of non-file, is encrypted or packed with a
// method other than stored or deflated; when there are more than 10,000 members. Archive bombs
// are refused by what deflate can make and by what the disk has: a member that says it unpacks
// to more than 1,032 times its packed data, members that together say more than 1,032 times
// the whole archive (members sharing their data), or more than the target folder's disk can
// still take. A member of up to 4 MiB is unpacked whole in memory before its file is written;
// a larger one streams into its file through zlib, never past the size it declared, each piece
// written on a second thread while the next is unpacked. Either way
// a damaged member (bad CRC, truncated, inflating past its declared size) stops the run without
// a file of its own, and a write that fails part way removes its file. Memory stays a few
// megabytes whatever the members. With -m, members that together say more than MOST_BYTES are
// refused too ("Members Unpack To More Than 64 MiB"). Exit code 0 only when every member was
// extracted.
//
// A refusal ends the output with one line "kvunzip: " and the reason in the program's title
// case ("kvunzip: Two Members Named 'KAVEL.DAT'", "kvunzip: Disk Full"), short enough for one
// screen line, which the program shows to the player.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <libdeflate.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include "common/archive_io.h"
#include "common/tool_system.h"

namespace {

constexpr uint64_t kMaxMembers = 10000;
// Deflate makes at most 258 bytes from each pair of codes of at least 2 bits: 1,032 bytes a
// byte of packed data. A member that says more is no member; more said for the archive than
// its size allows is members sharing their data.
constexpr uint64_t kMostDeflateRatio = 1032;
// Members up to this size are unpacked whole by libdeflate; larger ones stream through zlib.
constexpr uint64_t kWholeMember = uint64_t{4} * 1024 * 1024;
constexpr size_t kStreamPiece = size_t{1} << 20;
constexpr size_t kMaxFileName = 255;  // NAME_MAX of the file systems the work folders live on
constexpr size_t kChunk = size_t{64} * 1024;
constexpr unsigned long kDeflated = 8;  // the ZIP method number

// A failed write or create: a full disk is named as such.
std::string WriteProblem(const char* verb, const std::string& fileName, ToolError error) {
  if (error == ToolError::kDiskFull) return "Disk Full";
  return std::string(verb) + " '" + fileName + "'";
}

// A member's name as it may be shown in a reason: quoted, every byte that is not printable
// ASCII as "?", at most 30 characters, so that the reason fits on one screen line.
std::string Shown(std::string_view name) {
  constexpr size_t kShownLength = 30;
  std::string shown(name.substr(0, kShownLength));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) >= 127) ch = '?';
  return "'" + shown + (name.size() > kShownLength ? "...'" : "'");
}

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

// What a member's name comes to in the target folder.
struct NameVerdict {
  std::string fileName;  // the last component, upper case; empty for a folder entry
  std::string problem;   // why the archive is refused, the tail of the reason; empty when fine
};

// A folder entry is a name ending in a separator that holds no data.
NameVerdict JudgeName(std::string_view name, bool holdsData) {
  NameVerdict verdict;
  if (name.empty()) {
    verdict.problem = "Has No Name";
    return verdict;
  }
  const bool driveLetter = name.size() >= 3 &&
                           ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':' &&
                           IsSeparator(name[2]);
  if (IsSeparator(name[0]) || driveLetter) {
    verdict.problem = "Would Land Outside The Folder";
    return verdict;
  }
  for (char ch : name) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      verdict.problem = "Holds A Control Character";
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
      verdict.problem = "Would Land Outside The Folder";
      return verdict;
    }
    if (end == name.size()) break;
    start = end + 1;
  }
  if (last.empty() && !holdsData) return verdict;  // a folder entry
  if (last.empty() || last == ".") {
    verdict.problem = "Names No File";
    return verdict;
  }
  if (last.size() > kMaxFileName) {
    verdict.problem = "Has A Name Too Long For A File";
    return verdict;
  }
  verdict.fileName = UpperCase(last);
  verdict.problem = NameProblemHere(verdict.fileName);
  if (!verdict.problem.empty()) verdict.fileName.clear();
  return verdict;
}

// The kinds of file of a Unix mode, as ZIP writers record them on every system.
constexpr unsigned kModeType = 0170000;
constexpr unsigned kModeLink = 0120000;
constexpr unsigned kModeFile = 0100000;
constexpr unsigned kModeFolder = 0040000;

// The kind of file the member's attributes describe, when the writer recorded Unix modes
// (Unix hosts, macOS, and 7-Zip's flag for them on any host).
unsigned UnixFileType(const unz_file_info64& info) {
  const unsigned host = static_cast<unsigned>(info.version >> 8);
  const bool unixMode = host == 3 || host == 19 || (info.external_fa & 0x8000u) != 0;
  if (!unixMode) return 0;
  return static_cast<unsigned>(info.external_fa >> 16) & kModeType;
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

uint16_t Get16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t Get32(const unsigned char* at) {
  return Get16(at) | (static_cast<uint32_t>(Get16(at + 2)) << 16);
}
uint64_t Get64(const unsigned char* at) {
  return Get32(at) | (static_cast<uint64_t>(Get32(at + 4)) << 32);
}

bool ReadAt(ToolFile file, uint64_t offset, unsigned char* out, size_t size) {
  return ReadExactlyAt(file, offset, out, size);
}

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kMaxComment = 65535;
constexpr size_t kLocatorSize = 20;
constexpr size_t kZip64EndSize = 56;

// The central directory as the archive's end record gives it.
struct Directory {
  uint64_t endRecord = 0;  // where the end record starts; the archive is read up to its end
  uint64_t members = 0;
  uint64_t offset = 0;  // of the first entry
  uint64_t size = 0;    // of all the entries together
};

// The directory that an end record describes, when the record is whole and consistent: one
// disk, the directory right before the record (or before the zip64 end record that a locator
// right before the record names), starting with an entry unless it is empty. Bytes before the
// archive make the offsets disagree and are refused, as Info-ZIP ends such a run with a
// warning status.
bool DirectoryAt(ToolFile fd, uint64_t at, const unsigned char* record, Directory& dir) {
  if (Get16(record + 4) != 0 || Get16(record + 6) != 0) return false;
  dir.endRecord = at;
  dir.members = Get16(record + 10);
  if (Get16(record + 8) != dir.members) return false;
  dir.size = Get32(record + 12);
  dir.offset = Get32(record + 16);
  uint64_t end = at;  // where the directory's entries end
  unsigned char locator[kLocatorSize];
  if (at >= kLocatorSize + kZip64EndSize && ReadAt(fd, at - kLocatorSize, locator, kLocatorSize) &&
      Get32(locator) == kZip64LocatorSignature) {
    const uint64_t zip64At = Get64(locator + 8);
    unsigned char zip64[kZip64EndSize];
    if (Get32(locator + 4) != 0 || Get32(locator + 16) != 1) return false;
    if (zip64At > at - kLocatorSize - kZip64EndSize) return false;
    if (!ReadAt(fd, zip64At, zip64, kZip64EndSize) || Get32(zip64) != kZip64EndSignature)
      return false;
    if (Get64(zip64 + 4) != at - kLocatorSize - zip64At - 12) return false;  // the record's size
    if (Get32(zip64 + 16) != 0 || Get32(zip64 + 20) != 0) return false;
    dir.members = Get64(zip64 + 32);
    if (Get64(zip64 + 24) != dir.members) return false;
    dir.size = Get64(zip64 + 40);
    dir.offset = Get64(zip64 + 48);
    end = zip64At;
  }
  if (dir.size > end || dir.offset != end - dir.size) return false;
  if ((dir.members == 0) != (dir.size == 0)) return false;
  unsigned char first[4];
  return dir.members == 0 || (ReadAt(fd, dir.offset, first, 4) && Get32(first) == kEntrySignature);
}

// Finds the end record among the last 65,557 bytes. Bytes that look like one may stand inside
// the archive comment, so the records whose comment reaches exactly the end of the file are
// tried first, the last one first; then any other whole one (a cut comment, bytes after it).
// Empty when the archive has no usable end record, with the reason.
bool FindDirectory(ToolFile fd, uint64_t fileSize, Directory& dir, std::string& problem) {
  const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndSize + kMaxComment);
  const uint64_t tailStart = fileSize - tailSize;
  std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
  problem = "Not A Whole ZIP Archive";
  if (tailSize < kEndSize || !ReadAt(fd, tailStart, tail.data(), tail.size())) return false;
  for (const bool exact : {true, false}) {
    for (size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
      if (Get32(&tail[at]) != kEndSignature) continue;
      const bool reachesEnd = at + kEndSize + Get16(&tail[at + 20]) == tail.size();
      if (reachesEnd != exact) continue;
      problem = "Damaged Archive Directory";
      if (DirectoryAt(fd, tailStart + at, &tail[at], dir)) return true;
    }
  }
  return false;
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

// Reads the whole central directory and checks every member before anything is written. The
// entries read must fill the directory exactly: an end record that counts fewer members than
// the directory holds would leave the rest unread.
bool CheckMembers(unzFile zip, const Directory& dir, std::vector<Member>& members,
                  uint64_t& unpackedTotal, std::string& problem) {
  unz_global_info64 global{};
  problem = "Damaged Archive Directory";
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry != dir.members ||
      unzGoToFirstFile(zip) != UNZ_OK || unzGetOffset64(zip) != dir.offset)
    return false;
  members.reserve(static_cast<size_t>(global.number_entry));
  std::unordered_map<std::string, std::string> taken;  // file name -> member name
  taken.reserve(static_cast<size_t>(global.number_entry));
  std::vector<char> nameBuffer(65536);
  std::vector<unsigned char> extraBuffer(65536);
  uint64_t total = 0;
  uint64_t entryBytes = 0;
  int rc = UNZ_OK;
  for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nameBuffer.data(),
                                static_cast<uLong>(nameBuffer.size() - 1), extraBuffer.data(),
                                static_cast<uLong>(extraBuffer.size()), nullptr, 0) != UNZ_OK)
      return false;
    entryBytes += 46 + info.size_filename + info.size_file_extra + info.size_file_comment;
    const std::string name(nameBuffer.data(), info.size_filename);
    const std::string member = "Member " + Shown(name) + " ";
    NameVerdict verdict = JudgeName(name, info.uncompressed_size != 0);
    if (!verdict.problem.empty()) {
      problem = member + verdict.problem;
      return false;
    }
    if (SizesOnlyInZip64Field(info, extraBuffer)) {
      problem = member + "Has Its Sizes In A Zip64 Field";
      return false;
    }
    const unsigned type = UnixFileType(info);
    if (type == kModeLink) {
      problem = member + "Is A Link";
      return false;
    }
    const bool folderEntry = verdict.fileName.empty();
    if (type != 0 && type != kModeFile && !(type == kModeFolder && folderEntry)) {
      problem = member + "Is Not A Plain File";
      return false;
    }
    if (folderEntry) {
      members.push_back(Member{});
      continue;
    }
    if ((info.flag & 1u) != 0) {
      problem = member + "Is Encrypted";
      return false;
    }
    if (info.compression_method != 0 && info.compression_method != kDeflated) {
      problem = member + "Uses Packing Method " + std::to_string(info.compression_method);
      return false;
    }
    const bool deflated = info.compression_method == kDeflated;
    if (deflated && info.uncompressed_size / kMostDeflateRatio > info.compressed_size) {
      problem = member + "Says More Than Its Data Can Hold";
      return false;
    }
    total += info.uncompressed_size;
    const auto [twin, fresh] = taken.emplace(verdict.fileName, name);
    if (!fresh) {
      problem = "Two Members Named " + Shown(verdict.fileName);
      return false;
    }
    Member entry;
    entry.fileName = std::move(verdict.fileName);
    entry.packedSize = info.compressed_size;
    entry.size = info.uncompressed_size;
    entry.crc = static_cast<uint32_t>(info.crc);
    entry.deflated = info.compression_method == kDeflated;
    entry.mtime = DosTime(info.tmu_date);
    members.push_back(std::move(entry));
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) return false;
  if (entryBytes != dir.size) {
    problem = "Member Count Does Not Match The Directory";
    return false;
  }
  if (total / kMostDeflateRatio > dir.endRecord) {
    problem = "Members Say More Than The Archive Can Hold";
    return false;
  }
  unpackedTotal = total;
  return true;
}

// The archive as minizip reads it: the file up to the end of the end record found above, so
// that the library finds that record at the very end. Reads go through two windows of the
// file, one following the directory and one the local headers, which the library visits in
// turn for every member.
struct Window {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(kChunk);
  uint64_t start = 0;
  size_t length = 0;
  bool Holds(uint64_t at) const { return at >= start && at - start < length; }
};

struct ArchiveView {
  ToolFile fd = kNoToolFile;
  uint64_t size = 0;
  uint64_t at = 0;
  Window windows[2];
  int recent = 0;  // the window used last
};

uLong ZCALLBACK ReadView(voidpf, voidpf stream, void* buffer, uLong size) {
  ArchiveView& view = *static_cast<ArchiveView*>(stream);
  const uint64_t left = view.at < view.size ? view.size - view.at : 0;
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, left));
  unsigned char* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < wanted) {
    int w = view.windows[view.recent].Holds(view.at)       ? view.recent
            : view.windows[1 - view.recent].Holds(view.at) ? 1 - view.recent
                                                           : -1;
    if (w < 0 && wanted - done >= kChunk) {  // a large read goes straight to the caller
      if (!ReadAt(view.fd, view.at, out + done, wanted - done)) break;
      view.at += wanted - done;
      done = wanted;
      break;
    }
    if (w < 0) {  // the window used less recently moves here
      w = 1 - view.recent;
      Window& window = view.windows[w];
      const size_t fill = static_cast<size_t>(std::min<uint64_t>(kChunk, view.size - view.at));
      window.length = 0;
      if (!ReadAt(view.fd, view.at, window.bytes.data(), fill)) break;
      window.start = view.at;
      window.length = fill;
    }
    view.recent = w;
    const Window& window = view.windows[w];
    const size_t from = static_cast<size_t>(view.at - window.start);
    const size_t n = std::min(wanted - done, window.length - from);
    std::memcpy(out + done, window.bytes.data() + from, n);
    done += n;
    view.at += n;
  }
  return static_cast<uLong>(done);
}

uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellView(voidpf, voidpf stream) { return static_cast<ArchiveView*>(stream)->at; }

long ZCALLBACK SeekView(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ArchiveView& view = *static_cast<ArchiveView*>(stream);
  return SeekInMemory(view.at, view.size, offset, origin);
}

// The archive as minizip reads it: leaving the scope closes it (and a member still open).
struct ZipReaderClose {
  void operator()(unzFile zip) const noexcept { unzClose(zip); }
};
using ZipReader = std::unique_ptr<std::remove_pointer_t<unzFile>, ZipReaderClose>;

// One decompressor and the buffers of one member, kept for the whole archive: the packed data
// and the unpacked file, each as large as the largest member so far needs.
struct Unpacker {
  DeflateDecompressor decompressor;
  std::vector<unsigned char> packed;
  std::vector<unsigned char> data;
};

// Reads the packed data of a member of up to kWholeMember bytes, which starts at `at` after the
// local header (through the window of the local headers, where a small member's data is
// already), and unpacks it; checks size and CRC. The file's bytes are left in `bytes`.
bool UnpackData(ArchiveView& view, uint64_t at, Unpacker& unpacker, const Member& member,
                const unsigned char*& bytes, std::string& problem) {
  const std::string quoted = "Member " + Shown(member.fileName) + " ";
  const size_t packedSize = static_cast<size_t>(member.packedSize);
  const size_t size = static_cast<size_t>(member.size);
  if (unpacker.packed.size() < packedSize) unpacker.packed.resize(packedSize);
  view.at = at;
  if (ReadView(nullptr, &view, unpacker.packed.data(), static_cast<uLong>(packedSize)) !=
      packedSize) {
    problem = quoted + "Is Cut Short";
    return false;
  }
  bytes = unpacker.packed.data();
  if (!member.deflated && packedSize != size) {
    problem = quoted + (packedSize < size ? "Is Cut Short" : "Is Larger Than It Says");
    return false;
  }
  // A deflated empty file may come with no data at all.
  if (member.deflated && !(packedSize == 0 && size == 0)) {
    if (unpacker.decompressor == nullptr)
      unpacker.decompressor.reset(libdeflate_alloc_decompressor());
    if (unpacker.decompressor == nullptr) {
      problem = "Out Of Memory";
      return false;
    }
    if (unpacker.data.size() < size) unpacker.data.resize(size);
    size_t made = 0;
    const libdeflate_result rc =
        libdeflate_deflate_decompress(unpacker.decompressor.get(), unpacker.packed.data(),
                                      packedSize, unpacker.data.data(), size, &made);
    if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) {
      problem = quoted + "Is Larger Than It Says";
      return false;
    }
    if (rc != LIBDEFLATE_SUCCESS) {
      problem = quoted + "Is Damaged";
      return false;
    }
    if (made < size) {
      problem = quoted + "Is Cut Short";
      return false;
    }
    bytes = unpacker.data.data();
  }
  if (libdeflate_crc32(0, bytes, size) != member.crc) {
    problem = quoted + "Fails Its CRC Check";
    return false;
  }
  return true;
}

// zlib's inflate state: leaving the scope ends it.
struct InflateStream {
  z_stream stream{};
  bool started = false;
  InflateStream() = default;
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() {
    if (started) inflateEnd(&stream);
  }
};

// What streaming a member into its file came to: a fault of the data (the reason in `problem`)
// or of the write.
struct StreamOutcome {
  bool ok = false;
  ToolError writeError = ToolError::kNone;
};

// Writes a streamed member's pieces on a thread of its own while the next piece is unpacked:
// one buffer fills while the other is written.
struct PieceWriter {
  ToolFile out = kNoToolFile;
  std::vector<unsigned char> buffers[2] = {std::vector<unsigned char>(kStreamPiece),
                                           std::vector<unsigned char>(kStreamPiece)};
  int filling = 0;
  std::thread thread;
  ToolError error = ToolError::kNone;
  explicit PieceWriter(ToolFile file) : out(file) {}
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;
  ~PieceWriter() { Wait(); }
  unsigned char* Filling() { return buffers[filling].data(); }
  // The write of the piece before has ended: its outcome.
  ToolError Wait() {
    if (thread.joinable()) thread.join();
    return error;
  }
  // Hands the filled buffer's first `size` bytes over to be written.
  bool Write(size_t size) {
    if (Wait() != ToolError::kNone) return false;
    const unsigned char* bytes = buffers[filling].data();
    thread = std::thread([this, bytes, size] { error = WriteEveryByte(out, bytes, size); });
    filling = 1 - filling;
    return true;
  }
};

// A larger member, straight from the archive into its open file in pieces of kStreamPiece: never
// more than its declared size is written, and its size and CRC are checked at the end.
StreamOutcome StreamData(const ArchiveView& view, uint64_t at, Unpacker& unpacker,
                         const Member& member, ToolFile out, std::string& problem) {
  const std::string quoted = "Member " + Shown(member.fileName) + " ";
  StreamOutcome outcome;
  if (unpacker.packed.size() < kStreamPiece) unpacker.packed.resize(kStreamPiece);
  InflateStream inflater;
  z_stream& stream = inflater.stream;
  if (member.deflated) {
    if (inflateInit2(&stream, -15) != Z_OK) {
      problem = "Out Of Memory";
      return outcome;
    }
    inflater.started = true;
  }
  PieceWriter writer(out);
  uint64_t left = member.packedSize;  // packed bytes not yet read
  uint64_t made = 0;
  uint32_t crc = 0;
  // Takes the filled piece of the file's bytes: checked against the declared size, then written.
  const auto take = [&](size_t size) {
    if (size > member.size - made) {
      problem = quoted + "Is Larger Than It Says";
      return false;
    }
    made += size;
    crc = libdeflate_crc32(crc, writer.Filling(), size);
    if (writer.Write(size)) return true;
    outcome.writeError = writer.error;
    return false;
  };
  bool ended = !member.deflated;
  while (true) {
    if (member.deflated ? stream.avail_in == 0 && left > 0 : left > 0) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kStreamPiece));
      unsigned char* into = member.deflated ? unpacker.packed.data() : writer.Filling();
      if (!ReadAt(view.fd, at, into, piece)) {
        problem = quoted + "Is Cut Short";
        return outcome;
      }
      at += piece;
      left -= piece;
      if (!member.deflated) {
        if (!take(piece)) return outcome;
        continue;
      }
      stream.next_in = unpacker.packed.data();
      stream.avail_in = static_cast<uInt>(piece);
    }
    if (!member.deflated) break;
    stream.next_out = writer.Filling();
    stream.avail_out = static_cast<uInt>(kStreamPiece);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      problem = quoted + "Is Damaged";
      return outcome;
    }
    if (!take(kStreamPiece - stream.avail_out)) return outcome;
    ended = rc == Z_STREAM_END;
    if (ended || (rc == Z_BUF_ERROR && stream.avail_in == 0 && left == 0)) break;
  }
  outcome.writeError = writer.Wait();
  if (outcome.writeError != ToolError::kNone) return outcome;
  if (made < member.size || !ended) {
    problem = quoted + "Is Cut Short";
    return outcome;
  }
  if (crc != member.crc) {
    problem = quoted + "Fails Its CRC Check";
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

// A member of up to kWholeMember bytes is unpacked whole in memory first, so that a damaged one
// writes nothing; a larger one streams into its file, removed again when the member turns out
// damaged. A write that fails part way removes its file.
bool ExtractMember(unzFile zip, ArchiveView& view, const ToolFolder& folder, Unpacker& unpacker,
                   const Member& member, PlacedFiles& placed, std::string& problem) {
  const std::string quoted = "Member " + Shown(member.fileName) + " ";
  if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK) {
    problem = quoted + "Is Damaged";
    return false;
  }
  const uint64_t at = unzGetCurrentFileZStreamPos64(zip);
  unzCloseCurrentFile(zip);
  if (at > view.size || member.packedSize > view.size - at) {
    problem = quoted + "Is Cut Short";
    return false;
  }
  // Deflate never needs much more room than the data itself.
  const bool whole =
      member.size <= kWholeMember && member.packedSize <= kWholeMember + kWholeMember / 8;
  const unsigned char* bytes = nullptr;
  if (whole && !UnpackData(view, at, unpacker, member, bytes, problem)) return false;
  ToolFile out = kNoToolFile;
  if (const ToolError made = MakeInFolder(folder, member.fileName, out); made != ToolError::kNone) {
    problem = WriteProblem("Cannot Create", member.fileName, made);
    return false;
  }
  ToolError error = ToolError::kNone;
  if (whole) {
    error = WriteEveryByte(out, bytes, static_cast<size_t>(member.size));
  } else {
    const StreamOutcome streamed = StreamData(view, at, unpacker, member, out, problem);
    error = streamed.writeError;
    if (!streamed.ok && error == ToolError::kNone) {
      DropInFolder(folder, member.fileName, out);
      return false;
    }
  }
  if (error == ToolError::kNone) {
    SetModified(out, member.mtime);
    error = PlaceInFolder(folder, member.fileName, out, placed);
  } else {
    DropInFolder(folder, member.fileName, out);
  }
  const std::string& failed = placed.failedName.empty() ? member.fileName : placed.failedName;
  if (error != ToolError::kNone) problem = WriteProblem("Cannot Write", failed, error);
  return error == ToolError::kNone;
}

// Checks and extracts every member; false with the reason.
bool Extract(const std::string& archivePath, ToolFile archiveFd, uint64_t archiveSize,
             const ToolFolder& folder, uint64_t mostBytes, PlacedFiles& placed,
             std::string& problem) {
  Directory dir;
  if (!FindDirectory(archiveFd, archiveSize, dir, problem)) return false;
  if (dir.members > kMaxMembers) {
    problem = "More Than 10,000 Members";
    return false;
  }
  std::printf("Archive: %s\n", archivePath.c_str());
  if (dir.members == 0) return true;

  ArchiveView view;
  view.fd = archiveFd;
  view.size = dir.endRecord + kEndSize;
  zlib_filefunc64_def io = HeldArchiveFunctions(&view, ReadView, WriteNothing, TellView, SeekView);
  const ZipReader owner(unzOpen2_64(archivePath.c_str(), &io));
  unzFile zip = owner.get();
  if (zip == nullptr) {
    problem = "Damaged Archive Directory";
    return false;
  }
  std::vector<Member> members;
  uint64_t unpackedTotal = 0;
  bool ok = CheckMembers(zip, dir, members, unpackedTotal, problem);
  if (ok && unpackedTotal > mostBytes) {
    problem = "Members Unpack To More Than " + std::to_string(mostBytes >> 20) + " MiB";
    ok = false;
  }
  if (ok && unpackedTotal > FreeSpaceIn(folder)) {
    problem = "Disk Full";
    ok = false;
  }
  Unpacker unpacker;
  int rc = ok ? unzGoToFirstFile(zip) : UNZ_OK;
  for (size_t i = 0; ok && i < members.size(); ++i, rc = unzGoToNextFile(zip)) {
    if (rc != UNZ_OK) {
      problem = "Damaged Archive Directory";
      ok = false;
      break;
    }
    const Member& member = members[i];
    if (member.fileName.empty()) continue;  // a folder entry
    std::printf(member.deflated ? "  Inflating: %s\n" : "  Extracting: %s\n",
                member.fileName.c_str());
    ok = ExtractMember(zip, view, folder, unpacker, member, placed, problem);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = StartTool(argc, argv);
  if (!args.empty() && args[0] == "-o") args.erase(args.begin());
  // -n: the folder is made here, new and private, rather than found.
  const bool newFolder = !args.empty() && args[0] == "-n";
  if (newFolder) args.erase(args.begin());
  // -u: nothing is flushed to the disk, for an archive unpacked again after a power loss.
  const bool unflushed = !args.empty() && args[0] == "-u";
  if (unflushed) args.erase(args.begin());
  uint64_t mostBytes = UINT64_MAX;
  if (args.size() == 4 && args[0] == "-m") {
    const std::string& most = args[1];
    char* end = nullptr;
    mostBytes = std::strtoull(most.c_str(), &end, 10);
    if (most.empty() || most[0] < '0' || most[0] > '9' || *end != '\0') args.clear();
    args.erase(args.begin(), args.begin() + std::min<size_t>(2, args.size()));
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: kvunzip -o [-n] [-u] [-m MOST_BYTES] ARCHIVE DIR\n");
    return 2;
  }
  const std::string& archivePath = args[0];
  const std::string& dir = args[1];
  if (newFolder && !MakePrivateFolder(dir)) return Refuse("kvunzip", "Cannot Make The Folder");
  ToolFolder folder;
  if (!OpenFolder(dir, folder)) return Refuse("kvunzip", "Cannot Open The Folder");
  ToolFile archiveFd = kNoToolFile;
  PlainFileFacts facts;
  std::string problem;
  switch (OpenPlainFile(archivePath, archiveFd, facts)) {
    case ToolError::kNone: break;
    case ToolError::kNotPlainFile: problem = "The Archive Is Not A Plain File"; break;
    default: problem = "Cannot Open The Archive"; break;
  }
  bool ok = problem.empty();
  PlacedFiles placed;
  placed.durable = !unflushed;
  try {
    ok = ok && Extract(archivePath, archiveFd, facts.size, folder, mostBytes, placed, problem);
  } catch (const std::bad_alloc&) {  // a member's buffers are at most twice kWholeMember
    problem = "Out Of Memory";
    ok = false;
  }
  if (archiveFd != kNoToolFile) CloseToolFile(archiveFd);
  // Every member's data reaches the disk, then their names, before success is told.
  if (const ToolError flushed = FlushPlaced(placed); ok && flushed != ToolError::kNone) {
    problem = WriteProblem("Cannot Write", placed.failedName, flushed);
    ok = false;
  }
  if (ok && !unflushed && FlushFolder(folder) != ToolError::kNone) {
    problem = "Cannot Write The Folder";
    ok = false;
  }
  CloseFolder(folder);
  if (!ok) return Refuse("kvunzip", problem);
  std::fflush(stdout);
  return 0;
}
