#include "shell/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace {

constexpr std::string_view kVersion = TALLYROOM_VERSION;

// The usage, the user's data folder between its two parts.
constexpr const char* kUsageHead =
    "Usage: tallyroom [--help | --version | --demo [--date YYYY-MM-DD]]\n"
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
    "  --version  show the name and the version and exit\n"
    "  --demo     try the program on a sample season made fresh in a folder of its\n"
    "             own for temporary files: your KAVEL.CFG, work and upload folders\n"
    "             are neither read nor changed; the last screen names the folder\n"
    "             that holds the demo's upload packets\n"
    "  --date YYYY-MM-DD\n"
    "             with --demo: the day of the sample season, and the day the demo\n"
    "             runs as whatever the clock says (today without it)\n"
    "\n"
    "The manual: man tallyroom (doc/tallyroom.1 in the source tree).\n";

std::string Usage() { return kUsageHead + UserDataFolderForHelp() + kUsageTail; }

CommandLine Answered(int status) {
  CommandLine line;
  line.answered = status;
  return line;
}

// The form alone: the season builder says which days it has seasons for.
bool IsIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

CommandLine Mistake(const std::string& text) {
  std::fprintf(stderr, "tallyroom: %s\n\n", text.c_str());
  std::fputs(Usage().c_str(), stderr);
  return Answered(kExitUsage);
}

CommandLine DemoCommandLine(int argc, const char* const argv[]) {
  CommandLine line;
  line.demo = true;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg != "--date" || !line.demoDate.empty()) {
      return Mistake("unknown argument \"" + std::string(arg) + "\" after --demo");
    }
    if (i + 1 >= argc || !IsIsoDate(argv[i + 1]))
      return Mistake("--date needs a day as YYYY-MM-DD");
    line.demoDate = argv[++i];
  }
  return line;
}

}  // namespace

CommandLine AnswerCommandLine(int argc, const char* const argv[]) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  if (first == "--demo") return DemoCommandLine(argc, argv);
  if (argc == 2 && first == "--help") {
    std::fputs(Usage().c_str(), stdout);
    return Answered(0);
  }
  if (argc == 2 && first == "--version") {
    std::printf("tallyroom (The Tallyroom Offline Betting Utility) %.*s\n",
                static_cast<int>(kVersion.size()), kVersion.data());
    return Answered(0);
  }
  if (argc == 2) return Mistake("unknown argument \"" + std::string(first) + "\"");
  return Mistake("one argument at most, but --demo with --date");
}
