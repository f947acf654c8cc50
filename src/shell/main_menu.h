// The "Offline Betting Menu" and the loop of the run around it.
#pragma once

#include <string>

#include "shell/run_state.h"

// Acts on the chosen menu lines until the player presses Escape.
void MenuLoop(RunState& run);
// Draws the whole menu screen from the run state and the loaded sport.
void ShowMainMenu(const RunState& run);
// Moves the marker until Enter (returns the line 1..8) or Escape (returns 99).
int MenuCursor(RunState& run);
// The two characters of the tolerance on the menu: " 0", "7 ", "6\xAB", " \xAB".
std::string ToleranceText(float tolerance);
