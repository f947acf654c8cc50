#include "shell/program.h"

#include <chrono>

#include "data/bet_files.h"
#include "data/offline_data.h"
#include "services/background_work.h"
#include "services/failure.h"
#include "services/screen.h"
#include "shell/end_of_run.h"
#include "shell/main_menu.h"
#include "shell/messages.h"
#include "shell/offline_data_message.h"
#include "shell/packets.h"
#include "shell/run_state.h"
#include "shell/start_up.h"

namespace {

// Long enough for the set-aside folders of ordinary packets to go before the program ends.
constexpr std::chrono::milliseconds kRemovalGraceAtEnd{250};

}  // namespace

int RunProgram(RunState& run) {
  try {
    try {
      DownloadUnpacks unpacks(run);
      StartUp(run, &unpacks);
      UnpackPackets(run, unpacks);
    } catch (const ProgramFailure& failure) {
      ErrorHandler(failure.number);
    } catch (const SportDataUnusable& unusable) {
      // The first sport: no bet has been placed yet.
      Beep();
      ShowOfflineDataMessage(SlotOf(run, SportOfNumber(unusable.sport)).title, unusable.invalid);
      EndProgram(kExitFailure);
    }
    // The next start empties the work directories, so whatever ends the menu (a full disk
    // while a bet is stored, a sport whose data cannot be read) must not take the bets placed
    // before it along: they are packed for the board as at a normal end.
    RunEnding ending;
    try {
      MenuLoop(run);
    } catch (const ProgramFailure& failure) {
      ShowFailure(failure.number);
      ending.failureShown = true;
    } catch (const SportDataUnusable& unusable) {
      ending.dataSport = unusable.sport;
      ending.dataInvalid = unusable.invalid;
    }
    EndOfRun(run, ending);
  } catch (const ProgramEnded& ended) {
    PresentScreen();
    // What the removal of the set-aside folders has not done by then is left for the next run.
    FinishBackgroundWork(kRemovalGraceAtEnd);
    RunBeforeEachBet({});  // it holds the run state, which ends here
    return ended.exitCode;
  }
}
