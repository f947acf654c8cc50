/*
 * Shows the full-screen message for a sport whose data cannot be used, choosing between an invalid
 * file and a missing one; only the missing one names the sport.
 */
#include "shell/offline_data_message.h"

#include <string>
#include <string_view>

#include "services/colours.h"
#include "services/screen.h"
#include "shell/messages.h"

namespace {

void ShowTwoLines(int blanks1, std::string_view line1, int blanks2, std::string_view line2) {
  ClearScreen();
  SetColour(kLightRed, kBlack);
  Locate(8, 1);
  PrintBlanks(blanks1);
  PrintLine(line1);
  PrintBlanks(blanks2);
  PrintLine(line2);
  Locate(11, 1);
  TitleBanner();
  // The banner leaves light green behind, so the colour is set again for whatever prints next.
  SetColour(kWhite, kBlack);
}

}  // namespace

void ShowOfflineDataMessage(std::string_view sportTitle, bool invalid) {
  if (invalid) {
    ShowTwoLines(25, "Offline Data File Is Invalid", 18,
                 "You Need To Call Your BBS and Download Again");
  } else {
    ShowTwoLines(19, "Cannot Find 'KAVEL.DAT' File For " + std::string(sportTitle) + "!", 21,
                 "You Need To Call Your BBS and Download.");
  }
}
