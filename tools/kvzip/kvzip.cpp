// kvzip ARCHIVE @LISTFILE
//
// Builds ARCHIVE, replacing an old one, from the files named one per line in the list file
// (lines ended by CR LF or LF, full paths). Each file is stored under its own name in upper
// case, without folders, with its size and CRC in the local header (no data descriptors), so
// that every common reader takes the archive. One line per member. Every listed file is checked
// before anything is written. Each member is written as it is packed, into one temporary file
// beside ARCHIVE that is renamed over it at the end, so a failed run never leaves a half
// archive under the final name and keeps the old one. Exit code 0 only when every listed file
// went into the archive.
//
// A file of up to kWholeFile bytes is read and deflated whole by libdeflate; a larger one goes
// through zlib in pieces on the machine's cores, so memory stays a few megabytes whatever the
// file. A file of at least kProbeBytes whose first kProbeBytes deflate does not shrink is stored
// as it is. A list of kAheadFromFiles files or more has its smaller files deflated ahead on
// other cores and written in the list's order, with the bytes of the one-by-one packing.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include <libdeflate.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "common/archive_io.h"
#include "common/tool_system.h"

namespace {

constexpr size_t kMaxFileName = 255;
// Level 5 of libdeflate packs text of many repeated lines within 1 % of zip's default level 6 in
// half the time, where its own level 6 is slower than zip; on ordinary text level 5 comes out
// 1.3 % larger than zip and level 6 smaller, at the speed of level 5. Files of kProbeBytes and
// more are judged by their first block: what deflates more than kRepetitive to one takes level
// 5, the rest level 6. Smaller files (every file of an ordinary upload) always take level 5.
constexpr int kLevel = 5;
constexpr int kTextLevel = 6;
constexpr size_t kRepetitive = 6;
constexpr int kDeflated = 8;  // the ZIP method number
constexpr int kWindowBits = 15;

int Fail(const std::string& text) { return Refuse("kvzip", text); }

// Where the last folder of the path ends: the place of its last separator, npos when none.
size_t LastSeparator(const std::string& path) {
  for (size_t at = path.size(); at-- > 0;)
    if (SeparatesFolders(path[at])) return at;
  return std::string::npos;
}

std::string BaseName(const std::string& path) {
  const size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadWhole(ToolFile file, std::string& bytes) {
  char buffer[16384];
  for (;;) {
    size_t got = 0;
    if (!ReadSome(file, buffer, sizeof buffer, got)) return false;
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

bool ReadList(const std::string& listPath, std::vector<std::string>& files) {
  ToolFile file = kNoToolFile;
  PlainFileFacts facts;
  if (OpenPlainFile(listPath, file, facts) != ToolError::kNone) return false;
  std::string text;
  const bool ok = ReadWhole(file, text);
  CloseToolFile(file);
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

// The archive as minizip writes it: straight into the temporary file, with the seeks back to
// each local header that put the CRC and the sizes there. Writes that follow each other are
// gathered into one buffer first, as minizip hands over headers a few bytes at a time.
struct ArchiveFile {
  ToolFile file = kNoToolFile;
  uint64_t at = 0;
  uint64_t size = 0;
  std::vector<unsigned char> pending;  // bytes for pendingAt on, not yet written
  uint64_t pendingAt = 0;
  ToolError error = ToolError::kNone;
  std::string why;  // the system's words for the first failed write
};

constexpr size_t kGatherBytes = size_t{256} * 1024;

bool WritePending(ArchiveFile& archive) {
  if (archive.pending.empty() || archive.error != ToolError::kNone) {
    archive.pending.clear();
    return archive.error == ToolError::kNone;
  }
  ForgetFailure();
  archive.error = WriteEveryByteAt(archive.file, archive.pendingAt, archive.pending.data(),
                                   archive.pending.size());
  if (archive.error != ToolError::kNone) archive.why = LastFailureText();
  archive.pending.clear();
  return archive.error == ToolError::kNone;
}

uLong ZCALLBACK ReadNothing(voidpf, voidpf, void*, uLong) { return 0; }

uLong ZCALLBACK WriteToFile(voidpf, voidpf stream, const void* buffer, uLong size) {
  ArchiveFile& archive = *static_cast<ArchiveFile*>(stream);
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  const bool follows = archive.at == archive.pendingAt + archive.pending.size();
  if (!follows || archive.pending.size() + size > kGatherBytes) {
    if (!WritePending(archive)) return 0;
  }
  if (archive.pending.empty()) archive.pendingAt = archive.at;
  if (size >= kGatherBytes) {
    ForgetFailure();
    archive.error = WriteEveryByteAt(archive.file, archive.at, bytes, size);
    if (archive.error != ToolError::kNone) {
      archive.why = LastFailureText();
      return 0;
    }
  } else {
    archive.pending.insert(archive.pending.end(), bytes, bytes + size);
  }
  archive.at += size;
  archive.size = std::max(archive.size, archive.at);
  return size;
}

ZPOS64_T ZCALLBACK TellFile(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->at; }

long ZCALLBACK SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  ArchiveFile& archive = *static_cast<ArchiveFile*>(stream);
  return SeekInMemory(archive.at, archive.size, offset, origin);
}

// Files up to this size are read and deflated whole by libdeflate: its buffers then hold the
// file and its deflated form, at most twice this. Larger files stream through zlib.
constexpr size_t kWholeFile = size_t{4} * 1024 * 1024;
// The pieces a streamed file is deflated in, each on a thread of its own.
constexpr size_t kPiece = size_t{1} << 20;
// The first block that decides whether a file is stored: deflated at the fastest level, it
// must come out smaller. Smaller files are always deflated.
constexpr size_t kProbeBytes = size_t{64} * 1024;
constexpr int kProbeLevel = 1;
// zlib's level for streamed files: the same matching as zip's default level, whose size it
// keeps; a level lower would be 1.7 % larger on ordinary text.
constexpr int kStreamLevel = 6;
constexpr int kStored = 0;  // the ZIP method number

// The compressors and buffers of one file, kept for the whole archive.
struct Packer {
  DeflateCompressor compressor;
  DeflateCompressor textCompressor;
  DeflateCompressor probe;
  std::vector<unsigned char> data;    // a whole file, or the piece of a streamed one
  std::vector<unsigned char> packed;  // its deflated form
};

// Reads up to `wanted` bytes of the open file into data, fewer only at its end; false on a
// failure.
bool ReadUpTo(ToolFile file, unsigned char* data, size_t wanted, size_t& size) {
  size = 0;
  while (size < wanted) {
    size_t got = 0;
    if (!ReadSome(file, data + size, wanted - size, got)) return false;
    if (got == 0) break;
    size += got;
  }
  return true;
}

// What the first block of a file says of it: stored, when deflate does not shrink it, or the
// level of libdeflate to pack it at.
struct FirstBlock {
  bool stored = false;
  int level = kLevel;
};

FirstBlock JudgeFirstBlock(Packer& packer, const unsigned char* data, size_t size) {
  FirstBlock verdict;
  if (size < kProbeBytes) return verdict;
  if (packer.probe == nullptr) packer.probe.reset(libdeflate_alloc_compressor(kProbeLevel));
  if (packer.probe == nullptr) return verdict;
  const size_t bound = libdeflate_deflate_compress_bound(packer.probe.get(), kProbeBytes);
  if (packer.packed.size() < bound) packer.packed.resize(bound);
  const size_t packed = libdeflate_deflate_compress(packer.probe.get(), data, kProbeBytes,
                                                    packer.packed.data(), kProbeBytes - 1);
  verdict.stored = packed == 0;  // it did not fit in one byte less than the block
  if (!verdict.stored && packed * kRepetitive > kProbeBytes) verdict.level = kTextLevel;
  return verdict;
}

bool OpenMember(zipFile zip, const std::string& name, const PlainFileFacts& facts, bool stored,
                int level) {
  const zip_fileinfo info = ZipInfoAt(facts.modified);
  const int zip64 = facts.size >= 0xffffffffu ? 1 : 0;
  return zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 stored ? kStored : kDeflated, stored ? 0 : level, 1, -kWindowBits,
                                 8, 0, nullptr, 0, 0, 0, zip64) == ZIP_OK;
}

bool WriteMemberBytes(zipFile zip, const unsigned char* bytes, size_t size) {
  for (size_t at = 0; at < size;) {
    const size_t piece = std::min<size_t>(size - at, 1u << 30);
    if (zipWriteInFileInZip(zip, bytes + at, static_cast<unsigned>(piece)) != ZIP_OK) return false;
    at += piece;
  }
  return true;
}

// A whole file's member as it goes into the archive: stored, or deflated into packed.
struct WholeMember {
  bool stored = false;
  int level = kLevel;
  uint32_t crc = 0;
  size_t memberSize = 0;
};

// Deflates (or judges to store) the file of `size` bytes in packer.data; false on a failure.
bool DeflateWholeFile(Packer& packer, size_t size, WholeMember& member) {
  const FirstBlock first = JudgeFirstBlock(packer, packer.data.data(), size);
  member.stored = first.stored;
  member.level = first.level;
  member.crc = libdeflate_crc32(0, packer.data.data(), size);
  if (member.stored) {
    member.memberSize = size;
    return true;
  }
  DeflateCompressor& compressor = first.level == kLevel ? packer.compressor : packer.textCompressor;
  if (compressor == nullptr) compressor.reset(libdeflate_alloc_compressor(first.level));
  if (compressor == nullptr) return false;
  const size_t bound = libdeflate_deflate_compress_bound(compressor.get(), size);
  if (packer.packed.size() < bound) packer.packed.resize(bound);
  member.memberSize = libdeflate_deflate_compress(compressor.get(), packer.data.data(), size,
                                                  packer.packed.data(), bound);
  return member.memberSize != 0 || size == 0;
}

// Writes the member that DeflateWholeFile made of the file in packer.
bool WriteWholeMember(zipFile zip, const Packer& packer, const std::string& name,
                      const PlainFileFacts& facts, size_t size, const WholeMember& member) {
  const unsigned char* bytes = member.stored ? packer.data.data() : packer.packed.data();
  const bool ok = OpenMember(zip, name, facts, member.stored, member.level) &&
                  WriteMemberBytes(zip, bytes, member.memberSize);
  return zipCloseFileInZipRaw64(zip, size, member.crc) == ZIP_OK && ok;
}

// A file of up to kWholeFile bytes (it may have grown since it was looked at): read whole and
// deflated by libdeflate, or stored.
bool PackWholeFile(zipFile zip, Packer& packer, const std::string& name,
                   const PlainFileFacts& facts, size_t size) {
  WholeMember member;
  return DeflateWholeFile(packer, size, member) &&
         WriteWholeMember(zip, packer, name, facts, size, member);
}

// A streamed file is deflated in pieces of kPiece bytes, each on its own thread with the 32 KiB
// before it as its dictionary and ended by a flush to a byte boundary, as pigz does; an empty
// final block ends the member. The pieces do not depend on the number of threads, so the bytes
// are the same on every machine. A batch of kBatchPieces is read, deflated at once and written
// in order.
constexpr size_t kBatchPieces = kWholeFile / kPiece;
constexpr size_t kDictionary = size_t{32} * 1024;

// zlib's stream state of one piece's thread: leaving the scope ends it.
struct PieceDeflater {
  z_stream stream{};
  bool started = false;
  std::vector<unsigned char> packed;
  size_t packedSize = 0;
  bool ok = false;
  PieceDeflater() = default;
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;
  ~PieceDeflater() {
    if (started) deflateEnd(&stream);
  }
};

// Deflates the piece, the dictionary being the bytes before it (none for the first piece).
void DeflatePiece(PieceDeflater& piece, const unsigned char* dictionary, size_t dictionarySize,
                  const unsigned char* data, size_t size) {
  piece.ok = false;
  piece.packedSize = 0;
  z_stream& stream = piece.stream;
  if (!piece.started) {
    if (deflateInit2(&stream, kStreamLevel, Z_DEFLATED, -kWindowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
      return;
    piece.started = true;
    piece.packed.resize(deflateBound(&stream, kPiece) + 16);
  } else if (deflateReset(&stream) != Z_OK) {
    return;
  }
  if (dictionarySize > 0 &&
      deflateSetDictionary(&stream, dictionary, static_cast<uInt>(dictionarySize)) != Z_OK)
    return;
  stream.next_in = const_cast<unsigned char*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = piece.packed.data();
  stream.avail_out = static_cast<uInt>(piece.packed.size());
  const int rc = deflate(&stream, size == 0 ? Z_FINISH : Z_SYNC_FLUSH);
  piece.ok = stream.avail_in == 0 && (size == 0 ? rc == Z_STREAM_END : rc == Z_OK);
  piece.packedSize = piece.packed.size() - stream.avail_out;
}

// A larger file; `size` bytes of its start are in packer.data already. Deflated in pieces, or
// stored.
bool StreamFile(zipFile zip, Packer& packer, const std::string& name, ToolFile file,
                const PlainFileFacts& facts, size_t size) {
  const bool stored = JudgeFirstBlock(packer, packer.data.data(), size).stored;
  if (!OpenMember(zip, name, facts, stored, kStreamLevel)) {
    zipCloseFileInZipRaw64(zip, 0, 0);
    return false;
  }
  // The whole-file buffer is the batch; the deflated forms are the pieces' own.
  packer.packed = std::vector<unsigned char>();
  if (packer.data.size() < kWholeFile + 1) packer.data.resize(kWholeFile + 1);
  std::vector<unsigned char> dictionary(kDictionary);
  size_t dictionarySize = 0;
  PieceDeflater pieces[kBatchPieces];
  const size_t threads =
      std::clamp<size_t>(std::thread::hardware_concurrency(), size_t{1}, kBatchPieces);
  uint64_t total = 0;
  uint32_t crc = 0;
  bool ok = true;
  // The start read already may be one byte more than a batch: that byte opens the next batch.
  size_t carried = size > kWholeFile ? size - kWholeFile : 0;
  size -= carried;
  while (ok && size > 0) {
    total += size;
    crc = libdeflate_crc32(crc, packer.data.data(), size);
    if (stored) {
      ok = WriteMemberBytes(zip, packer.data.data(), size);
    } else {
      const size_t count = (size + kPiece - 1) / kPiece;
      const auto deflateFrom = [&](size_t first) {
        for (size_t i = first; i < count; i += threads) {
          const unsigned char* start = packer.data.data() + i * kPiece;
          const size_t length = std::min(kPiece, size - i * kPiece);
          if (i == 0)
            DeflatePiece(pieces[i], dictionary.data(), dictionarySize, start, length);
          else
            DeflatePiece(pieces[i], start - kDictionary, kDictionary, start, length);
        }
      };
      std::vector<std::thread> helpers;
      for (size_t t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(deflateFrom, t);
      deflateFrom(0);
      for (std::thread& helper : helpers) helper.join();
      for (size_t i = 0; ok && i < count; ++i)
        ok = pieces[i].ok && WriteMemberBytes(zip, pieces[i].packed.data(), pieces[i].packedSize);
      dictionarySize = std::min(size, kDictionary);
      std::memcpy(dictionary.data(), packer.data.data() + size - dictionarySize, dictionarySize);
    }
    if (!ok) break;
    if (carried > 0) packer.data[0] = packer.data[kWholeFile];
    size_t got = 0;
    ok = ReadUpTo(file, packer.data.data() + carried, kWholeFile - carried, got);
    size = carried + got;
    carried = 0;
  }
  if (ok && !stored) {
    DeflatePiece(pieces[0], nullptr, 0, nullptr, 0);  // the empty final block
    ok = pieces[0].ok && WriteMemberBytes(zip, pieces[0].packed.data(), pieces[0].packedSize);
  }
  return zipCloseFileInZipRaw64(zip, total, crc) == ZIP_OK && ok;
}

// Puts one open file into the archive as a member that minizip writes raw, with the CRC and
// the size worked out here.
bool PackFile(zipFile zip, Packer& packer, const std::string& name, ToolFile file,
              const PlainFileFacts& facts) {
  // One byte more than the file's size shows whether it has grown past the whole-file limit.
  const size_t first =
      facts.size < kWholeFile ? static_cast<size_t>(facts.size) + 1 : kWholeFile + 1;
  if (packer.data.size() < std::max(first, kPiece)) packer.data.resize(std::max(first, kPiece));
  size_t size = 0;
  if (!ReadUpTo(file, packer.data.data(), first, size)) return false;
  if (size <= kWholeFile) return PackWholeFile(zip, packer, name, facts, size);
  // The start read here goes first; the pieces after it are read by kPiece.
  return StreamFile(zip, packer, name, file, facts, size);
}

// An archive of this many files or more has its whole files read and deflated ahead on the
// machine's cores, each on the core that is free, while this thread writes them in their
// order; an archive of fewer (every upload packet) is packed one file after another.
constexpr size_t kAheadFromFiles = 64;
// The memory stays under 16 MB: the workers' compressors (under 1 MB a thread), the budget of
// the files packed ahead (the file this thread waits for may go over it, so that it never waits
// for itself), and the buffers of one file larger than kAheadMostFile, which this thread packs
// itself (at most 2 x kWholeFile) and lets go of afterwards.
constexpr unsigned kMostAheadThreads = 3;
constexpr size_t kAheadBytes = size_t{2} * 1024 * 1024;
constexpr size_t kAheadMostFile = size_t{1} * 1024 * 1024;

// One listed file packed ahead: ready, or to be packed by this thread as any file is (too
// large to be whole, or anything failed: the usual path then tells what).
struct AheadFile {
  enum class State { kWaiting, kReady, kByWriter };
  State state = State::kWaiting;
  Packer packer;  // data and packed only; the compressors are the worker's
  PlainFileFacts facts;
  size_t size = 0;
  WholeMember member;
  size_t held = 0;
};

// The files packed ahead and the workers packing them; the workers end with it.
class PackingAhead {
 public:
  explicit PackingAhead(const std::vector<std::string>& files)
      : files_(files), ahead_(files.size()) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers =
        std::min({cores, kMostAheadThreads, static_cast<unsigned>(files.size())});
    try {
      for (unsigned w = 0; w < workers; ++w) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {  // fewer threads, or none: this thread packs the rest
    }
    if (workers_.empty()) {
      for (AheadFile& file : ahead_) file.state = AheadFile::State::kByWriter;
    }
  }
  PackingAhead(const PackingAhead&) = delete;
  PackingAhead& operator=(const PackingAhead&) = delete;
  ~PackingAhead() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // Waits until file i is packed or left to this thread.
  AheadFile& Take(size_t i) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ahead_[i].state != AheadFile::State::kWaiting; });
    return ahead_[i];
  }
  // File i is in the archive: its memory goes, and the next file may go over the budget.
  void Done(size_t i) {
    {
      const std::lock_guard lock(mutex_);
      held_ -= ahead_[i].held;
      ahead_[i].held = 0;
      ahead_[i].packer = Packer{};
      written_ = i + 1;
    }
    changed_.notify_all();
  }

 private:
  void Work() {
    Packer compressors;  // this worker's compressors, for every file it packs
    for (;;) {
      size_t i = 0;
      {
        const std::lock_guard lock(mutex_);
        if (stop_ || next_ >= files_.size()) return;
        i = next_++;
      }
      const bool ready = PackAhead(i, compressors);
      {
        const std::lock_guard lock(mutex_);
        ahead_[i].state = ready ? AheadFile::State::kReady : AheadFile::State::kByWriter;
        if (!ready) {
          held_ -= ahead_[i].held;
          ahead_[i].held = 0;
          ahead_[i].packer = Packer{};
        }
      }
      changed_.notify_all();
    }
  }

  bool PackAhead(size_t i, Packer& compressors) {
    AheadFile& file = ahead_[i];
    ToolFile open = kNoToolFile;
    if (OpenPlainFile(files_[i], open, file.facts) != ToolError::kNone) return false;
    if (file.facts.size > kAheadMostFile) {
      CloseToolFile(open);
      return false;
    }
    const size_t wanted = static_cast<size_t>(file.facts.size) + 1;
    const size_t need = 2 * wanted + 1024;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || held_ + need <= kAheadBytes || i <= written_; });
      if (stop_) {
        CloseToolFile(open);
        return false;
      }
      held_ += need;
      file.held = need;
    }
    // The file's own buffers, with this worker's compressors lent to it while it is packed.
    Packer& packer = file.packer;
    packer.data.resize(wanted);
    const bool read = ReadUpTo(open, packer.data.data(), wanted, file.size);
    CloseToolFile(open);
    if (!read || file.size > kAheadMostFile) return false;
    LendCompressors(compressors, packer);
    const bool packed = DeflateWholeFile(packer, file.size, file.member);
    LendCompressors(packer, compressors);
    return packed;
  }

  static void LendCompressors(Packer& from, Packer& to) {
    std::swap(from.compressor, to.compressor);
    std::swap(from.textCompressor, to.textCompressor);
    std::swap(from.probe, to.probe);
  }

  const std::vector<std::string>& files_;
  std::vector<AheadFile> ahead_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;
  size_t written_ = 0;
  size_t held_ = 0;
  bool stop_ = false;
};

// Puts every listed file into the archive; false with the reason.
bool BuildArchive(const std::vector<std::string>& files, const std::vector<std::string>& names,
                  ArchiveFile& archive, const std::string& archivePath, std::string& problem) {
  zlib_filefunc64_def io =
      HeldArchiveFunctions(&archive, ReadNothing, WriteToFile, TellFile, SeekFile);
  ZipWriter zip(zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io));
  if (zip == nullptr) {
    problem = "cannot start the archive";
    return false;
  }
  Packer packer;
  const auto writeProblem = [&] { return "cannot write " + archivePath + ": " + archive.why; };
  std::unique_ptr<PackingAhead> ahead;
  if (files.size() >= kAheadFromFiles) ahead = std::make_unique<PackingAhead>(files);
  for (size_t i = 0; i < files.size(); ++i) {
    if (ahead != nullptr) {
      AheadFile& packed = ahead->Take(i);
      if (packed.state == AheadFile::State::kReady) {
        std::printf("  Deflating: %s\n", names[i].c_str());
        const bool ok = WriteWholeMember(zip.get(), packed.packer, names[i], packed.facts,
                                         packed.size, packed.member);
        ahead->Done(i);
        if (archive.error != ToolError::kNone) {
          problem = writeProblem();
          return false;
        }
        if (!ok) {
          problem = files[i] + " cannot be packed";
          return false;
        }
        continue;
      }
      ahead->Done(i);
    }
    ToolFile file = kNoToolFile;
    PlainFileFacts facts;
    if (const ToolError error = OpenPlainFile(files[i], file, facts); error != ToolError::kNone) {
      problem = files[i] + (error == ToolError::kNotPlainFile ? std::string(" is not a plain file")
                                                              : ": " + LastFailureText());
      return false;
    }
    std::printf("  Deflating: %s\n", names[i].c_str());
    ForgetFailure();
    const bool ok = PackFile(zip.get(), packer, names[i], file, facts);
    const std::string why = ok ? std::string() : LastFailureText();
    CloseToolFile(file);
    if (archive.error != ToolError::kNone) {
      problem = writeProblem();
      return false;
    }
    if (!ok) {
      problem = files[i] + " cannot be packed" + (why.empty() ? "" : ": " + why);
      return false;
    }
    if (ahead != nullptr) {  // a large file's buffers go while the workers pack ahead
      packer.data = {};
      packer.packed = {};
    }
  }
  if (zipClose(zip.release(), nullptr) != ZIP_OK || !WritePending(archive)) {
    problem = archive.error != ToolError::kNone ? writeProblem() : "cannot finish the archive";
    return false;
  }
  return true;
}

// Builds the archive in a new file beside it and renames that over the archive.
bool WriteArchive(const std::vector<std::string>& files, const std::vector<std::string>& names,
                  const std::string& archivePath, std::string& problem) {
  ArchiveFile archive;
  std::string tempPath;
  if (MakeBeside(archivePath, "kvzip", archive.file, tempPath) != ToolError::kNone) {
    problem = "cannot write " + archivePath + ": " + LastFailureText();
    return false;
  }
  bool ok = BuildArchive(files, names, archive, archivePath, problem);
  // Flushed before the rename, and the folder after it: the name never holds a packet whose
  // bytes a power loss could still take.
  if (ok && FlushToolFile(archive.file) != ToolError::kNone) {
    ok = false;
    problem = "cannot write " + archivePath + ": " + LastFailureText();
  }
  if (CloseToolFile(archive.file) != ToolError::kNone && ok) {
    ok = false;
    problem = "cannot write " + archivePath + ": " + LastFailureText();
  }
  if (ok && !ReplaceWith(tempPath, archivePath)) {
    ok = false;
    problem = "cannot write " + archivePath + ": " + LastFailureText();
  } else if (ok && FlushFolderOf(archivePath) != ToolError::kNone) {
    problem = "cannot write " + archivePath + ": " + LastFailureText();
    return false;
  }
  if (!ok) RemoveFileNamed(tempPath);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = StartTool(argc, argv);
  if (args.size() != 2 || args[1].empty() || args[1][0] != '@') {
    std::fprintf(stderr, "usage: kvzip ARCHIVE @LISTFILE\n");
    return 2;
  }
  const std::string& archivePath = args[0];
  const std::string listPath = args[1].substr(1);
  std::vector<std::string> files;
  if (!ReadList(listPath, files)) return Fail("cannot read the list " + listPath);
  if (files.empty()) return Fail("the list names no files");

  std::vector<std::string> names;
  std::unordered_set<std::string> taken;
  for (const std::string& file : files) {
    if (const ToolError error = CheckPlainFile(file); error != ToolError::kNone)
      return Fail(file + (error == ToolError::kNotPlainFile ? std::string(" is not a plain file")
                                                            : ": " + LastFailureText()));
    const std::string name = UpperCase(BaseName(file));
    if (name.empty() || name.size() > kMaxFileName)
      return Fail(file + " names no file that can be packed");
    if (!taken.insert(name).second) return Fail(name + " is listed twice");
    names.push_back(name);
  }

  std::string problem;
  try {  // a file's buffers are at most twice the whole-file limit
    if (!WriteArchive(files, names, archivePath, problem)) return Fail(problem);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  std::fflush(stdout);
  return 0;
}
