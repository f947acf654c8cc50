/*
 * Holds the one state object the shell's files share, and derives each sport's directory and
 * packet names from a short code.
 */
#include "shell/run_state.h"

#include "services/files.h"

RunState runState;

void FillSportTable() {
  static const char* const kCodes[kSportCount + 1] = {"", "PFB", "CFB", "PBB", "CBB"};
  static const char* const kTitles[kSportCount + 1] = {"", "PRO FOOTBALL", "COLLEGE FOOTBALL",
                                                       "PRO BASKETBALL", "COLLEGE BASKETBALL"};
  for (int s = 1; s <= kSportCount; ++s) {
    // Sport 2 gives WGR_CFB, so WGR_CFB.DWN and WGR_CFB.UP; the start's removal of stopped copies
    // matches this prefix.
    const std::string base = std::string("WGR_") + kCodes[s];
    runState.sportWorkDir[s] = JoinPath(runState.programDir, base);
    runState.sportTitle[s] = kTitles[s];
    runState.downloadPacketName[s] = base + ".DWN";
    runState.uploadPacketName[s] = base + ".UP";
  }
}
