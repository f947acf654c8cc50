/*
 * Shows failures and the title, and ends the program through ClosingScreen.
 */
#include "shell/messages.h"

#include <string>

#include "console/messages.h"
#include "services/colours.h"
#include "services/failure.h"
#include "services/screen.h"

void TitleBanner() {
  PrintBlanks(17);
  SetColour(kBrightWhite, kBlack);
  PrintLine("The Tallyroom Offline Betting Utility v2.4");
  PrintLine();
  SetColour(kLightGreen, kBlack);
}

void ClosingScreen(int exitCode) {
  Locate(11, 1);
  TitleBanner();
  SetColour(kWhite, kBlack);
  PrintLine();
  PrintLine();
  PrintLine();
  EndProgram(exitCode);
}

// Several numbers share one text; the number that ShowFailure prints above it tells them apart.
const char* FailureText(int failureNumber) {
  switch (failureNumber) {
    case kFailDeviceTimeout:
    case kFailDeviceFault:
    case kFailDeviceIo: return "Device I/O Error";
    case kFailBadFileNumber:
    case kFailFileNotFound:
    case kFailBadFileMode:
    case kFailBadFileName:
    case kFailPathNotFound: return "Bad File Name Or File Not Found";
    case kFailDiskFull: return "Disk Full";
    case kFailPastEndOfFile: return "Input Past End Of File";
    default: return "Unknown Error";
  }
}

void ShowFailure(int failureNumber) {
  Beep();
  CenterMessage("Error! #" + std::to_string(failureNumber), 0);
  PrintLine();
  CenterMessage(FailureText(failureNumber), 0);
  PrintLine();
  PressAnyKey();
}

// For failures before the menu, when this run has no bets to pack. RunProgram answers a failure
// inside the menu with ShowFailure alone, so that EndOfRun can still pack the bets.
void ErrorHandler(int failureNumber) {
  ShowFailure(failureNumber);
  ClearScreen();
  ClosingScreen(kExitFailure);
}
