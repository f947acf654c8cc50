#include "shell/config_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/field_input.h"
#include "console/help.h"
#include "platform/cp437.h"
#include "services/colours.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/text_files.h"
#include "shell/directory_message.h"
#include "shell/run_state.h"

namespace {

std::string AskDirectory(const char* prompt) {
  ShowPrompt(prompt, "Y");
  return DirectoryFromAnswer(ReadDirectoryField());
}

}  // namespace

std::string ReadDirectoryField() {
  FieldOptions options;
  options.attr = MakeAttr(kBrightWhite, kBlack);
  options.visibleWidth = std::max(1, 80 - CursorCol() + 1);
  options.fill = ' ';
  options.finishWhenFull = false;
  options.upperCase = false;
  // A folder's name may hold blanks and accented letters ("BBS Downloads", "Téléchargements"):
  // the field takes them, and the answer is the name as the system spells it, in the locale's
  // character set.
  options.classMask = kClassLetter | kClassDigit | kClassOther | kClassHigh | kClassBlank;
  const HelpScope help(HelpTopic::kFirstStart);
  const FieldResult answer = EditField({}, kDirectoryAnswerLength, options);
  PrintLine();
  return Cp437TextForLocale(answer.text);
}

std::string DirectoryFromAnswer(const std::string& answer) {
  if (answer.empty()) return answer;
  std::string_view steps = answer;
  std::string path;  // the folder the steps start from, without a trailing separator
  const bool fromHome = steps.front() == '~' && (steps.size() == 1 || IsPathSeparator(steps[1]));
  const std::string home = fromHome ? UserHomeFolder() : std::string();
  if (IsAbsolutePath(answer)) {
    path = RootOf(answer);
  } else if (!home.empty()) {
    path = home;
    steps.remove_prefix(1);
  } else {
    path = CurrentDirectory();
    if (path.empty()) return answer;
  }
  while (EndsWithSeparator(path)) path.pop_back();
  // ".." is left for the system to follow, since through a symbolic link it need not be the
  // folder before it.
  for (const std::string_view step : PathSteps(steps)) {
    if (!step.empty() && step != ".") path = JoinPath(path, step);
  }
  return path;
}

void ConfigScreen(RunState& run) {
  PrintLine();
  PrintLine();
  SetColour(kLightCyan, kBlack);
  PrintBlanks(30);
  PrintLine("KAVEL Configuration");
  PrintLine();
  PrintLine();

  const std::string downloadDir = AskDirectory("Enter Directory To Find WGR Downloads : ");
  if (downloadDir.empty() || !DirExists(downloadDir)) {
    EndWithDirectoryMessage("Cannot Find Download Directory...");
  }
  EndIfWorkDirectory(run, downloadDir, kDownloadIsWorkMessage);
  run.downloadDir = downloadDir;

  const std::string uploadDir = AskDirectory("Enter Directory To Place WGR Uploads : ");
  if (uploadDir.empty() || !DirExists(uploadDir)) {
    EndWithDirectoryMessage("Cannot Find Upload Directory...");
  }
  EndIfWorkDirectory(run, uploadDir, kUploadIsWorkMessage);
  run.uploadDir = uploadDir;

  WriteTextLines(JoinPath(run.programDir, "KAVEL.CFG"), {downloadDir, uploadDir});
}
