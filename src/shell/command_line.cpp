#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace {

constexpr std::string_view kVersion = TALLYROOM_VERSION;

// The usage, the user's data folder between its two parts.
constexpr const char* kUsageHead =
    "Usage: tallyroom [--help | --version]\n"
    "\n"
    "The Tallyroom Offline Betting Utility: shows the card of the board's download\n"
    "packets, places straight, over/under, parlay and teaser bets offline and packs\n"
    "them into upload packets for the board. Started without arguments, it runs\n"
    "full-screen in this terminal (80 x 24 or larger).\n"
    "\n"
    "Its files: KAVEL.CFG and the work directories (WGR_PFB, WGR_CFB, WGR_PBB,\n"
    "WGR_CBB) live beside the program when its folder has no install marker and you\n"
    "can write it, otherwise in ";
constexpr const char* kUsageTail =
    ". Every start empties the work directories.\n"
    "\n"
    "  --help     show this and exit\n"
    "  --version  show the name and the version and exit\n"
    "\n"
    "The manual: man tallyroom (doc/tallyroom.1 in the source tree).\n";

std::string Usage() { return kUsageHead + UserDataFolderForHelp() + kUsageTail; }

// The status of an answer on standard output: 0 once all of it is written, else the error is
// named on standard error (a full disk, a closed pipe) and the status is kExitOutputError.
int AnswerWritten(bool written) {
  errno = 0;
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "tallyroom: cannot write to standard output: %s\n",
               error != 0 ? std::strerror(error) : "write error");
  return kExitOutputError;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const argv[]) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    return AnswerWritten(std::fputs(Usage().c_str(), stdout) >= 0);
  }
  if (argc == 2 && first == "--version") {
    return AnswerWritten(std::printf("tallyroom (The Tallyroom Offline Betting Utility) %.*s\n",
                                     static_cast<int>(kVersion.size()), kVersion.data()) >= 0);
  }
  if (argc == 2) {
    std::fprintf(stderr, "tallyroom: unknown argument \"%s\"\n\n", argv[1]);
  } else {
    std::fputs("tallyroom: one argument at most\n\n", stderr);
  }
  std::fputs(Usage().c_str(), stderr);
  return kExitUsage;
}
