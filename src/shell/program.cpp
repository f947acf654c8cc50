#include "shell/program.h"

#include "data/offline_data.h"
#include "services/screen.h"
#include "shell/end_of_run.h"
#include "shell/main_menu.h"
#include "shell/messages.h"
#include "shell/packets.h"
#include "shell/program_end.h"
#include "shell/run_state.h"
#include "shell/start_up.h"

int RunProgram() {
  runState = RunState{};
  offlineData = OfflineData{};
  bool inMenu = false;
  bool failed = false;
  try {
    try {
      StartUp();
      UnpackPackets();
      inMenu = true;
      MenuLoop();
      inMenu = false;
      EndOfRun();
    } catch (const ProgramFailure& failure) {
      failed = true;
      if (!inMenu) ErrorHandler(failure.number);
      // The next start empties the work directories, so a failure in the menu (a full disk
      // while a bet is stored, say) must not take the bets placed before it along: after the
      // player has seen the failure, they are packed for the board as at a normal end.
      ShowFailure(failure.number);
      try {
        EndOfRun();
      } catch (const ProgramFailure& again) {
        ErrorHandler(again.number);
      }
    }
  } catch (const ProgramEnded& ended) {
    PresentScreen();
    return failed && ended.exitCode == 0 ? 1 : ended.exitCode;
  }
}
