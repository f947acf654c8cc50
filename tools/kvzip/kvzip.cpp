// kvzip ARCHIVE @LISTFILE
//
// Builds ARCHIVE, replacing an old one, from the files named one per line in the list file
// (lines ended by CR LF or LF, full paths). Each file is stored deflated under its own name,
// without folders. One line per member. The archive is written under a temporary name in
// the same folder and renamed at the end, so a failed run leaves no half archive and keeps
// the old one. Exit code 0 only when every listed file went into the archive.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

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

bool ReadList(const std::string& listPath, std::vector<std::string>& files) {
  std::ifstream list(listPath, std::ios::binary);
  if (!list) return false;
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files.push_back(line);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || argv[2][0] != '@') {
    std::fprintf(stderr, "usage: kvzip ARCHIVE @LISTFILE\n");
    return 2;
  }
  const std::string archivePath = argv[1];
  std::vector<std::string> files;
  if (!ReadList(argv[2] + 1, files)) return Fail(std::string("cannot read the list ") + (argv[2] + 1));

  if (files.empty()) return Fail("the list names no files");
  std::set<std::string> names;
  for (const std::string& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return Fail(file + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(file + " is not a plain file");
    const std::string name = BaseName(file);
    if (name.empty()) return Fail(file + " names no file");
    if (!names.insert(name).second) return Fail(name + " is listed twice");
  }

  std::string tempPath = FolderOf(archivePath) + "/.kvzip-XXXXXX";
  const int tempFd = ::mkstemp(tempPath.data());
  if (tempFd < 0) return Fail("cannot create a file beside " + archivePath + ": " + std::strerror(errno));
  ::close(tempFd);

  int error = 0;
  zip_t* archive = zip_open(tempPath.c_str(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    ::unlink(tempPath.c_str());
    return Fail("cannot write " + archivePath);
  }
  for (const std::string& file : files) {
    const std::string name = BaseName(file);
    std::printf("  Deflating: %s\n", name.c_str());
    std::fflush(stdout);
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
      const std::string why = zip_strerror(archive);
      if (source != nullptr && index < 0) zip_source_free(source);
      zip_discard(archive);
      ::unlink(tempPath.c_str());
      return Fail(file + ": " + why);
    }
  }
  if (zip_close(archive) != 0) {
    const std::string why = zip_strerror(archive);
    zip_discard(archive);
    ::unlink(tempPath.c_str());
    return Fail("cannot write " + archivePath + ": " + why);
  }
  ::chmod(tempPath.c_str(), 0644);
  if (::rename(tempPath.c_str(), archivePath.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Fail("cannot write " + archivePath + ": " + std::strerror(err));
  }
  return 0;
}
