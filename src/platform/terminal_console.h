// The real terminal over its terminfo description: shows the screen cells with code page 437
// glyphs and colours (24 of the 25 rows on a terminal of 24), decodes keys to the console's
// codes, suspends on the terminal's suspend key, and restores the terminal on every way out.
#pragma once

#include "platform/console_backend.h"

// Takes over the terminal and installs the terminal backend. Returns false, with a message on
// standard error, when standard input or output is not a terminal.
bool StartTerminalConsole();
// Gives the terminal back as it was; safe to call more than once.
void StopTerminalConsole();
// Where the program's window is its own and closes as the program ends (a Windows console
// opened for it alone), asks for a key and waits for it, so that the last screen and any
// message after it can be read; at once elsewhere, and after a run ended from outside.
void KeepOwnWindowUntilRead();
// For measurements: called after every update of the terminal, once its bytes are written,
// with the cells the terminal shows.
using TerminalUpdateObserver = void (*)(const Cell* cells);
void SetTerminalUpdateObserver(TerminalUpdateObserver observer);
