/*
 * Builds each sport's work directory, title and packet names, so run.programDir must be set before
 * FillSportTable is called.
 */
#include "shell/run_state.h"

#include "services/files.h"

namespace {

const char* SportCode(Sport sport) {
  switch (sport) {
    case Sport::kProFootball: return "PFB";
    case Sport::kCollegeFootball: return "CFB";
    case Sport::kProBasketball: return "PBB";
    case Sport::kCollegeBasketball: return "CBB";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

}  // namespace

void FillSportTable(RunState& run) {
  for (const Sport sport : kSports) {
    SportSlot& slot = SlotOf(run, sport);
    // For PFB the base WGR_PFB gives the packets WGR_PFB.DWN and WGR_PFB.UP.
    const std::string base = std::string("WGR_") + SportCode(sport);
    slot.workDir = JoinPath(run.programDir, base);
    slot.title = SportTitle(sport);
    slot.downloadPacketName = base + ".DWN";
    slot.uploadPacketName = base + ".UP";
  }
}
