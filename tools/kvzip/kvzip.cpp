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
#include <algorithm>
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
#include "common/tool_system.h"

namespace {

constexpr size_t kMaxFileName = 255;
// Level 5 of libdeflate packs text within a few percent of zip's default level 6 in a third of the
// time; its own level 6 is as slow as zip on text of many repeated lines.
constexpr int kLevel = 5;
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

// The archive as minizip writes it: into memory, with the seeks back to each local header
// that put the CRC and the sizes there.
struct ArchiveBytes {
  std::string bytes;
  uint64_t at = 0;
};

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
  return SeekInMemory(archive.at, archive.bytes.size(), offset, origin);
}

// One compressor and the buffers of one file, kept for the whole archive: the file's bytes and
// their deflated form, each as large as the largest file so far needs.
struct Packer {
  DeflateCompressor compressor;
  std::vector<unsigned char> data;
  std::vector<unsigned char> packed;
};

// Reads the open file whole into packer.data; its length.
bool ReadFileBytes(ToolFile file, const PlainFileFacts& facts, Packer& packer, size_t& size) {
  size = 0;
  if (packer.data.size() < static_cast<size_t>(facts.size) + 1)
    packer.data.resize(static_cast<size_t>(facts.size) + 1);
  for (;;) {
    if (size == packer.data.size()) packer.data.resize(size * 2);  // the file grew meanwhile
    size_t got = 0;
    if (!ReadSome(file, packer.data.data() + size, packer.data.size() - size, got)) return false;
    if (got == 0) return true;
    size += got;
  }
}

// Deflates one open file as a whole and puts it into the archive as a member that minizip
// writes raw, with the CRC and the size worked out here.
bool PackFile(zipFile zip, Packer& packer, const std::string& name, ToolFile file,
              const PlainFileFacts& facts) {
  size_t size = 0;
  if (!ReadFileBytes(file, facts, packer, size)) return false;
  if (packer.compressor == nullptr) packer.compressor.reset(libdeflate_alloc_compressor(kLevel));
  if (packer.compressor == nullptr) return false;
  const size_t bound = libdeflate_deflate_compress_bound(packer.compressor.get(), size);
  if (packer.packed.size() < bound) packer.packed.resize(bound);
  const size_t packed = libdeflate_deflate_compress(packer.compressor.get(), packer.data.data(),
                                                    size, packer.packed.data(), bound);
  if (packed == 0 && size != 0) return false;
  const uint32_t crc = libdeflate_crc32(0, packer.data.data(), size);
  const zip_fileinfo info = ZipInfoAt(facts.modified);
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
  zlib_filefunc64_def io =
      HeldArchiveFunctions(&archive, ReadNothing, WriteBytes, TellBytes, SeekBytes);
  ZipWriter zip(zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io));
  if (zip == nullptr) {
    problem = "cannot start the archive";
    return false;
  }
  Packer packer;
  for (size_t i = 0; i < files.size(); ++i) {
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
    if (!ok) {
      problem = files[i] + " cannot be packed" + (why.empty() ? "" : ": " + why);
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
  ToolFile file = kNoToolFile;
  std::string tempPath;
  if (MakeBeside(archivePath, "kvzip", file, tempPath) != ToolError::kNone) {
    problem = "cannot write " + archivePath + ": " + LastFailureText();
    return false;
  }
  // Flushed before the rename, and the folder after it: the name never holds a packet whose
  // bytes a power loss could still take.
  bool ok = WriteEveryByte(file, bytes.data(), bytes.size()) == ToolError::kNone &&
            FlushToolFile(file) == ToolError::kNone;
  std::string why = ok ? std::string() : LastFailureText();
  if (CloseToolFile(file) != ToolError::kNone && ok) {
    ok = false;
    why = LastFailureText();
  }
  if (ok && !ReplaceWith(tempPath, archivePath)) {
    ok = false;
    why = LastFailureText();
  } else if (ok && FlushFolderOf(archivePath) != ToolError::kNone) {
    problem = "cannot write " + archivePath + ": " + LastFailureText();
    return false;
  }
  if (!ok) {
    RemoveFileNamed(tempPath);
    problem = "cannot write " + archivePath + ": " + why;
  }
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
