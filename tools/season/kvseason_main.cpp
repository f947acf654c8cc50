// kvseason FOLDER [--date YYYY-MM-DD] [--seed N]: writes the four download packets of a sample
// season dated the given day (today by default) into FOLDER, and names each one it wrote.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "season_builder.h"

namespace {

// Hands back the exit code 2 for main to return; a season that cannot be written ends with 1
// instead.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "kvseason: %s\nusage: kvseason FOLDER [--date YYYY-MM-DD] [--seed N]\n",
               problem.c_str());
  return 2;
}

// Changes seed only when the whole text is good, so a refused value leaves the default in place.
bool ParseSeed(std::string_view text, uint64_t& seed) {
  // Nineteen nines still fit in 64 unsigned bits, so the sum below cannot overflow; twenty digits
  // could.
  if (text.empty() || text.size() > 19) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  seed = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  CivilDate date = TodayLocal();
  uint64_t seed = kDefaultSeasonSeed;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--date" || arg == "--seed") {
      if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
      // Stepping i here consumes the value, so it is never taken for the folder or for an option.
      std::string_view value = argv[++i];
      if (arg == "--date" && !ParseIsoDate(value, date)) {
        return Usage("not a date from 2000-01-01 to 2091-12-31: " + std::string(value));
      }
      if (arg == "--seed" && !ParseSeed(value, seed)) {
        return Usage("not a seed (decimal digits): " + std::string(value));
      }
    } else if (folder.empty() && !arg.empty() && arg[0] != '-') {
      // Taken once: a second bare argument finds folder filled and is refused below.
      folder = arg;
    } else {
      return Usage("unexpected argument: " + std::string(arg));
    }
  }
  if (folder.empty()) return Usage("no folder given");
  std::error_code made;
  // A folder that exists already is no error here; only a real failure sets made.
  std::filesystem::create_directories(folder, made);
  if (made) return Usage("cannot create " + folder + ": " + made.message());
  std::vector<std::string> written;
  std::string error;
  const bool done = WriteSampleSeason(folder, date, seed, written, error);
  // Printed before done is looked at, so that a run that fails halfway still names the packets it
  // wrote.
  for (const std::string& line : written) std::printf("kvseason: wrote %s\n", line.c_str());
  if (!done) {
    std::fprintf(stderr, "kvseason: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
