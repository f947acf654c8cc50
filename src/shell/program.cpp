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
  try {
    try {
      StartUp();
      UnpackPackets();
      MenuLoop();
      EndOfRun();
    } catch (const ProgramFailure& failure) {
      ErrorHandler(failure.number);
    }
  } catch (const ProgramEnded& ended) {
    PresentScreen();
    return ended.exitCode;
  }
}
