/*
 * Gives a test its own folder and moves raw bytes in and out of files. The constructor makes the
 * folder under a new name and sets path, Join builds names below it, and the destructor deletes
 * the tree.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/file_system.h"

namespace {

// The name as the library's file calls take it: UTF-8, whatever the system's own character set.
std::filesystem::path FileName(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

#ifdef _WIN32
#include <random>

// The system's folder for temporary files, a new name in it made with the folder.
TempDir::TempDir() {
  const std::u8string temp = std::filesystem::temp_directory_path().u8string();
  std::random_device random;
  // path stays empty until a folder is made, which ends the loop; after 100 failed names the
  // constructor throws.
  for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
    const std::string candidate = JoinPath(std::string(temp.begin(), temp.end()),
                                           "tallyroom-test-" + std::to_string(random()));
    if (MakeDirectory(candidate) == FileError::kNone) path = candidate;
  }
  if (path.empty()) throw std::runtime_error("no temporary folder");
}
#else
TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/tallyroom-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}
#endif

TempDir::~TempDir() {
  // With an error_code a failed removal is reported here, not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(FileName(path), ignored);
}

std::string TempDir::Join(std::string_view name) const { return JoinPath(path, name); }

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(FileName(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(FileName(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
