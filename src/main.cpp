#include <cstdio>

#include "platform/terminal_console.h"
#include "shell/program.h"

int main() {
  if (!StartTerminalConsole()) return 1;
  const int exitCode = RunProgram();
  StopTerminalConsole();
  return exitCode;
}
