#include "shell/end_of_run.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/messages.h"
#include "services/colours.h"
#include "services/failure.h"
#include "services/screen.h"
#include "shell/demo.h"
#include "shell/messages.h"
#include "shell/offline_data_message.h"
#include "shell/packets.h"
#include "shell/run_state.h"
#include "shell/upload_packet.h"

namespace {

void UploadLine() {
  PrintBlanks(16);
  Print("Upload '");
  SetColour(kLightRed, kBlack);
  Print("WGR_xxx.UP");
  SetColour(kYellow, kBlack);
  PrintLine("' To The BBS To Enter Your Bets");
}

void CentredLine(std::string_view text) {
  PrintBlanks(std::max(0, (kScreenCols - static_cast<int>(text.size())) / 2));
  PrintLine(text);
}

}  // namespace

void EndOfRun(RunState& run, RunEnding ending) {
  ForgetPacketProblems();
  bool anyDelivered = false;
  bool anyBets = false;
  bool anyUndelivered = false;
  for (const Sport s : kSports) {
    if (!SlotOf(run, s).available) continue;
    // A sport whose data cannot be read again is packed with what the run knows of it; its
    // failure ends the run once everything is packed, and only the first one is told.
    if (ending.dataSport != SportNumber(s)) {
      try {
        LoadSport(run, s);
      } catch (const SportDataUnusable& unusable) {
        if (!ending.Any()) {
          ending.dataSport = unusable.sport;
          ending.dataInvalid = unusable.invalid;
        }
      } catch (const ProgramFailure& failure) {
        if (!ending.Any()) ending.failure = failure.number;
      }
    }
    try {
      const PacketOutcome outcome = BuildUploadPacket(run, s);
      anyBets = anyBets || outcome != PacketOutcome::kNoBets;
      anyDelivered = anyDelivered || outcome == PacketOutcome::kDelivered;
      anyUndelivered = anyUndelivered || outcome == PacketOutcome::kNotDelivered;
    } catch (const ProgramFailure& failure) {
      // A bet file, KVCONFIG.DAT or UPLOAD.LST that cannot be written: this sport's bets stay
      // in its work directory for the next start, and the other sports are still packed.
      anyBets = true;
      anyUndelivered = true;
      if (!ending.Any()) ending.failure = failure.number;
    }
  }
  if (PacketProblemShown()) {
    PrintLine();
    PressAnyKey();
  }
  if (ending.failure != 0) ShowFailure(ending.failure);

  if (ending.dataSport != 0) {
    Beep();
    ShowOfflineDataMessage(SlotOf(run, SportOfNumber(ending.dataSport)).title, ending.dataInvalid);
  } else {
    ClearScreen();
  }
  Locate(14, 1);
  SetColour(kYellow, kBlack);
  if (anyDelivered) {
    UploadLine();
    for (const std::string& joined : JoinedPackets()) {
      CentredLine("The Earlier Bets In '" + joined + "' Are In This Packet Too");
    }
  } else if (anyBets) {
    CentredLine("Your Upload Packet Did Not Reach The Upload Directory");
    for (const std::string& kept : KeptPackets()) CentredLine("It Is Kept As " + kept);
    // Packing that failed before a packet was made (a bet file that could not be read) keeps
    // the bets themselves; the next start delivers them.
    if (KeptPackets().empty()) {
      CentredLine("Your Bets Stay In The Work Directories Until They Reach The Upload Directory");
    }
  } else {
    PrintBlanks(33);
    PrintLine("No Bets Made");
  }
  if (!run.demoFolder.empty()) {
    // Under the notes of the packets, above the last row that a 24-row terminal drops.
    Locate(19, 1);
    SetColour(kLightCyan, kBlack);
    CentredLine("This Demo's Upload Packets Are In");
    CentredLine(DemoUploadFolder(run.demoFolder));
  }
  ClosingScreen(ending.Any()     ? kExitFailure
                : anyUndelivered ? kExitPacketNotDelivered
                                 : kExitNormal);
}
