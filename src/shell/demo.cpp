/*
 * Builds the folder of a demo run and sets the program's day for it. The steps run in order: a
 * fresh private folder, the download and upload folders in it, the season builder run as a child
 * process on the download folder, and last KAVEL.CFG. The first step that fails stops the rest and
 * leaves its reason in `problem`.
 */
#include "shell/demo.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "services/failure.h"
#include "services/screen.h"
#include "services/text_files.h"
#include "shell/program_folder.h"

namespace {

constexpr int kFolderTries = 100;

// Shared with the output callback, which has no parameter for a target; cleared before each run of
// the builder.
std::string builderOutput;

void KeepBuilderOutput(std::string_view bytes) {
  // Its last lines are enough to tell why it failed.
  builderOutput.append(bytes);
  if (builderOutput.size() > 4000) builderOutput.erase(0, builderOutput.size() - 4000);
}

// Line ends at the back are dropped first, or the last line would be empty: "a\nb\r\n" gives "b".
std::string LastLineOf(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

// A new folder of the user's alone: one that is there already, whoever made it, is never used.
bool MakeFreshFolder(std::string& folder, std::string& problem) {
  const std::string base = SystemTemporaryFolder();
  if (base.empty()) {
    problem = "no folder for temporary files";
    return false;
  }
  const std::string stem = "tallyroom-demo-" + std::to_string(ProcessNumber());
  for (int n = 0; n < kFolderTries; ++n) {
    // Process 42 tries "tallyroom-demo-42", then "tallyroom-demo-42-1", up to "-99". Only a name
    // already taken leads to another try; any other error ends the loop.
    folder = JoinPath(base, n == 0 ? stem : stem + "-" + std::to_string(n));
    const FileError made = MakePrivateDirectory(folder);
    if (made == FileError::kNone) return true;
    if (made != FileError::kExists) break;
  }
  problem = "cannot make a folder in " + base;
  return false;
}

}  // namespace

void DateTheDemo(const std::string& date) {
  if (date.size() != 10) return;
  // Reorders the day to month first: "2024-09-07" becomes "09-07-2024". An empty date is stopped
  // above and leaves the clock alone.
  SetClockDay(date.substr(5, 2) + "-" + date.substr(8, 2) + "-" + date.substr(0, 4));
}

std::string DemoUploadFolder(const std::string& folder) { return JoinPath(folder, "upload"); }

bool PrepareDemoFolder(const std::string& date, std::string& folder, std::string& problem) {
  if (!MakeFreshFolder(folder, problem)) return false;
  const std::string download = JoinPath(folder, "download");
  const std::string upload = DemoUploadFolder(folder);
  for (const std::string& dir : {download, upload}) {
    if (MakePrivateDirectory(dir) != FileError::kNone) {
      problem = "cannot make " + dir;
      return false;
    }
  }
  const ChildCommand builder = HelperCommand("kvseason", {download});
  std::vector<std::string> arguments = {builder.program, download};
  if (!date.empty()) {
    arguments.emplace_back("--date");
    arguments.push_back(date);
  }
  builderOutput.clear();
  const int status = RunChildProcess(builder.program, arguments, KeepBuilderOutput);
  if (status != 0) {
    problem = status == 127 ? "cannot start " + builder.program : LastLineOf(builderOutput);
    return false;
  }
  // WriteTextLines reports failure by throwing, which is turned here into the false and reason
  // that the other steps give.
  try {
    WriteTextLines(JoinPath(folder, "KAVEL.CFG"), {download, upload});
  } catch (const ProgramFailure&) {
    problem = "cannot write KAVEL.CFG in " + folder;
    return false;
  }
  return true;
}
