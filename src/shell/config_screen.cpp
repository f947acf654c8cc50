#include "shell/config_screen.h"

#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "platform/cp437.h"
#include "services/colours.h"
#include "services/files.h"
#include "services/run_state.h"
#include "services/screen.h"
#include "shell/directory_message.h"

namespace {

std::string AskDirectory(const char* prompt) {
  ShowPrompt(prompt, "Y");
  int lastKey = 0;
  return AbsoluteFromStartFolder(ReadDirectoryField(lastKey));
}

}  // namespace

std::string ReadDirectoryField(int& lastKey) {
  SetEditorSettings1(" ", 0, 0, 0, 1);
  SetEditorSettings2(0, 0);
  SetEditorSettings3(0, 0);
  std::string buffer(kDirectoryAnswerLength, ' ');
  int usedLength = 0;
  const int visibleWidth = std::max(1, 80 - CursorCol() + 1);
  // A folder's name may hold blanks and accented letters ("BBS Downloads", "Téléchargements"):
  // the field takes them, and the answer is the name as the system spells it, in the locale's
  // character set.
  constexpr int kPathClasses = kClassLetter | kClassDigit | kClassOther | kClassHigh | kClassBlank;
  ScrollingSINPUT(buffer, usedLength, kPathClasses, false, MakeAttr(kBrightWhite, kBlack),
                  visibleWidth, lastKey);
  PrintLine();
  return Cp437TextForLocale(buffer.substr(0, static_cast<size_t>(usedLength)));
}

std::string AbsoluteFromStartFolder(const std::string& answer) {
  if (answer.empty() || answer.front() == kPathSeparator) return answer;
  std::string path = CurrentDirectory();
  if (path.empty()) return answer;
  // "." and empty steps name the folder they stand in; ".." is left for the system to follow,
  // since through a symbolic link it need not be the folder before it.
  size_t at = 0;
  while (at <= answer.size()) {
    size_t end = answer.find(kPathSeparator, at);
    if (end == std::string::npos) end = answer.size();
    const std::string step = answer.substr(at, end - at);
    if (!step.empty() && step != ".") {
      if (path.back() != kPathSeparator) path += kPathSeparator;
      path += step;
    }
    at = end + 1;
  }
  // A trailing separator stays, and the directory check refuses it as for any answer.
  if (answer.back() == kPathSeparator && path.back() != kPathSeparator) path += kPathSeparator;
  return path;
}

void ConfigScreen() {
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
  EndIfWorkDirectory(downloadDir, kDownloadIsWorkMessage);
  runState.downloadDir = downloadDir;

  const std::string uploadDir = AskDirectory("Enter Directory To Place WGR Uploads : ");
  if (uploadDir.empty() || !DirExists(uploadDir)) {
    EndWithDirectoryMessage("Cannot Find Upload Directory...");
  }
  EndIfWorkDirectory(uploadDir, kUploadIsWorkMessage);
  runState.uploadDir = uploadDir;

  WriteTextLines(JoinPath(runState.programDir, "KAVEL.CFG"), {downloadDir, uploadDir});
}
