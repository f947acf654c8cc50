// Any archive into the unpacking helper: it extracts or refuses, and never writes anything
// outside the folder it was given.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support.h"

// Each input is written as an archive into an emptied work directory, the helper's main runs on it
// in this process, and two directory scans then abort on an unexpected entry; its return value is
// ignored, since refusing is allowed.
int KvunzipMain(int argc, char** argv);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  namespace fs = std::filesystem;
  const fs::path root = FuzzWorkDir();
  // Entries left by the previous input would otherwise be taken for this one's output.
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  const fs::path archive = root / "PACKET.DWN";
  const fs::path target = root / "out";
  fs::create_directory(target);
  {
    std::ofstream out(archive, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string program = "kvunzip", option = "-o", archiveArg = archive.string(),
              targetArg = target.string();
  char* argv[] = {program.data(), option.data(), archiveArg.data(), targetArg.data(), nullptr};
  KvunzipMain(4, argv);
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.path() != archive && entry.path() != target) std::abort();
  // is_regular_file follows links, so a link to a file needs the is_symlink test; a subdirectory
  // aborts too.
  for (const auto& entry : fs::directory_iterator(target))
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
  return 0;
}
