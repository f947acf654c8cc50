// The installation and the sample season for the benchmarks that run the program's own
// pieces: kvseason writes the four download packets, kvunzip unpacks them.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench_season {

inline const std::string kBinDir = TALLYROOM_BIN_DIR;
inline const std::string kBuildDir = TALLYROOM_BUILD_DIR;
// A fixed day inside the football and basketball seasons, so that every run sees the same
// packets.
inline const std::string kSeasonDate = "2024-11-10";

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

inline std::string MakeTempDir(const std::string& what) {
  std::string pattern = "/tmp/tallyroom_bench_" + what + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Writes the four packets into the folder; false when kvseason failed.
inline bool WriteSamplePackets(const std::string& folder) {
  const std::string command = Quoted(kBuildDir + "/kvseason") + " " + Quoted(folder) + " --date " +
                              kSeasonDate + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

// Unpacks one packet with the installation's kvunzip into an existing folder.
inline bool Unpack(const std::string& packet, const std::string& folder) {
  const std::string command =
      Quoted(kBinDir + "/kvunzip") + " -o " + Quoted(packet) + " " + Quoted(folder) + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

inline void RemoveTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace bench_season
