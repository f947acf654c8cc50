/*
 * Decides from the arguments whether the program runs, runs as a demo, or has already given its
 * answer. Help and version go to standard output and mistakes to standard error, and both come
 * back as a CommandLine whose `answered` holds the exit status. When `answered` is unset the
 * caller goes on, with `demo` and `demoDate` telling how.
 */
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
    "  --demo     try the program on a sample season made fresh in a folder of its\n"
    "             own for temporary files: your KAVEL.CFG, work and upload folders\n"
    "             are neither read nor changed; the last screen names the folder\n"
    "             that holds the demo's upload packets\n"
    "  --date YYYY-MM-DD\n"
    "             with --demo: the day of the sample season, and the day the demo\n"
    "             runs as whatever the clock says (today without it)\n";

// The system's own help argument appears in the first line and in the list below only when the
// platform has one, so both tests must stay alike.
std::string Usage() {
  const std::string_view systemHelp = SystemHelpArgument();
  std::string usage = "Usage: tallyroom [";
  if (!systemHelp.empty()) usage += std::string(systemHelp) + " | ";
  usage += "--help | --version | --demo [--date YYYY-MM-DD]]\n";
  usage += kUsageHead + UserDataFolderForHelp() + kUsageTail;
  if (!systemHelp.empty())
    usage += "  " + std::string(systemHelp) + "         the same as --help\n";
  return usage + "\nThe manual: " + std::string(ManualForHelp()) + ".\n";
}

// Without the test for empty, an empty argument ("") would count as a request for help on a
// platform that has no help argument of its own.
bool AsksForHelp(std::string_view argument) {
  return argument == "--help" ||
         (!SystemHelpArgument().empty() && argument == SystemHelpArgument());
}

CommandLine Answered(int status) {
  CommandLine line;
  line.answered = status;
  return line;
}

// The form alone: the season builder says which days it has seasons for.
bool IsIsoDate(std::string_view text) {
  // The length is tested first, which keeps the indexes 4 and 7 in range. Month and day are not
  // checked: "2024-13-99" passes.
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
  // Starts behind the program name and --demo. For "--demo --date 2024-09-07", i is 2 at --date,
  // the ++i below takes the day at 3, and the loop ends at 4.
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A day already stored means a second --date, which is refused like any unknown argument.
    if (arg != "--date" || !line.demoDate.empty()) {
      return Mistake("unknown argument \"" + std::string(arg) + "\" after --demo");
    }
    // The bound comes first because argv[argc] is a null pointer, from which no string_view may be
    // made.
    if (i + 1 >= argc || !IsIsoDate(argv[i + 1]))
      return Mistake("--date needs a day as YYYY-MM-DD");
    line.demoDate = argv[++i];
  }
  return line;
}

// The status of an answer on standard output: 0 once all of it is written, else the error is
// named on standard error (a full disk, a closed pipe) and the status is kExitOutputError.
int AnswerWritten(bool written) {
  // Cleared so that an older error is not named as the cause. The flush is needed because output
  // may still sit in the buffer after a print that succeeded, and a full disk may show only then.
  errno = 0;
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "tallyroom: cannot write to standard output: %s\n",
               error != 0 ? std::strerror(error) : "write error");
  return kExitOutputError;
}

}  // namespace

CommandLine AnswerCommandLine(int argc, const char* const argv[]) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  // Tested before the rest because --demo alone may be followed by more arguments; help and
  // version are accepted only by themselves, so "--version --help" falls through to the last
  // mistake.
  if (first == "--demo") return DemoCommandLine(argc, argv);
  if (argc == 2 && AsksForHelp(first)) {
    return Answered(AnswerWritten(std::fputs(Usage().c_str(), stdout) >= 0));
  }
  if (argc == 2 && first == "--version") {
    // A string_view need not end with a zero byte, so the length is passed as the precision, which
    // printf takes as an int.
    return Answered(
        AnswerWritten(std::printf("tallyroom (The Tallyroom Offline Betting Utility) %.*s\n",
                                  static_cast<int>(kVersion.size()), kVersion.data()) >= 0));
  }
  if (argc == 2) return Mistake("unknown argument \"" + std::string(first) + "\"");
  return Mistake("one argument at most, but --demo with --date");
}
