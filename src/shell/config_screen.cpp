#include "shell/config_screen.h"

#include "console/field_input.h"
#include "services/files.h"
#include "services/screen.h"
#include "shell/run_state.h"
#include "shell/start_up.h"

namespace {

std::string AskDirectory(const char* prompt) {
  ShowPrompt(prompt, "Y");
  int lastKey = 0;
  return ReadFieldRaw(30, lastKey);
}

}  // namespace

std::string ReadFieldRaw(int maxLength, int& lastKey) {
  SetEditorSettings1(" ", 0, 0, 0, 1);
  SetEditorSettings2(0, 1);
  SetEditorSettings3(0, 0);
  std::string buffer(static_cast<size_t>(maxLength > 0 ? maxLength : 0), ' ');
  int usedLength = 0;
  SINPUT(buffer, usedLength, 7, false, MakeAttr(15, 0), lastKey);
  PrintLine();
  return buffer.substr(0, static_cast<size_t>(usedLength));
}

void ConfigScreen() {
  PrintLine();
  PrintLine();
  SetColour(11, 0);
  PrintBlanks(30);
  PrintLine("KAVEL Configuration");
  PrintLine();
  PrintLine();

  const std::string downloadDir = AskDirectory("Enter Directory To Find WGR Downloads : ");
  if (downloadDir.empty() || !DirExists(downloadDir)) {
    EndWithDirectoryMessage("Cannot Find Download Directory...");
  }
  runState.downloadDir = downloadDir;

  const std::string uploadDir = AskDirectory("Enter Directory To Place WGR Uploads : ");
  if (uploadDir.empty() || !DirExists(uploadDir)) {
    EndWithDirectoryMessage("Cannot Find Upload Directory...");
  }
  runState.uploadDir = uploadDir;

  WriteTextLines(JoinPath(runState.programDir, "KAVEL.CFG"), {downloadDir, uploadDir});
}
