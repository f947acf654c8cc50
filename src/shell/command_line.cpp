#include "shell/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace {

constexpr std::string_view kVersion = TALLYROOM_VERSION;

// The usage, the user's data folder between its two parts.
constexpr const char* kUsageHead =
    "\n"
    "The Tallyroom Offline Betting Utility: shows the card of the board's download\n"
    "packets, places straight, over/under, parlay and teaser bets offline and packs\n"
    "them into upload packets for the board. Started without arguments, it runs\n"
    "full-screen in this terminal (80 x 25 or larger).\n"
    "\n"
    "Its files: KAVEL.CFG and the work directories (WGR_PFB, WGR_CFB, WGR_PBB,\n"
    "WGR_CBB) live beside the program when its folder has no install marker and you\n"
    "can write it, otherwise in ";
constexpr const char* kUsageTail =
    ". Every start empties the work directories.\n"
    "\n"
    "  --help     show this and exit\n"
    "  --version  show the name and the version and exit\n";

std::string Usage() {
  const std::string_view systemHelp = SystemHelpArgument();
  std::string usage = "Usage: tallyroom [";
  if (!systemHelp.empty()) usage += std::string(systemHelp) + " | ";
  usage += "--help | --version]\n";
  usage += kUsageHead + UserDataFolderForHelp() + kUsageTail;
  if (!systemHelp.empty())
    usage += "  " + std::string(systemHelp) + "         the same as --help\n";
  return usage + "\nThe manual: " + std::string(ManualForHelp()) + ".\n";
}

bool AsksForHelp(std::string_view argument) {
  return argument == "--help" ||
         (!SystemHelpArgument().empty() && argument == SystemHelpArgument());
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const argv[]) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && AsksForHelp(first)) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::printf("tallyroom (The Tallyroom Offline Betting Utility) %.*s\n",
                static_cast<int>(kVersion.size()), kVersion.data());
    return 0;
  }
  if (argc == 2) {
    std::fprintf(stderr, "tallyroom: unknown argument \"%s\"\n\n", argv[1]);
  } else {
    std::fputs("tallyroom: one argument at most\n\n", stderr);
  }
  std::fputs(Usage().c_str(), stderr);
  return kExitUsage;
}
