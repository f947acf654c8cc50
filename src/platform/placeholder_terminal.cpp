// Placeholder until the terminal backend lands.
#include "platform/terminal_console.h"

bool StartTerminalConsole() { return true; }
void StopTerminalConsole() {}
