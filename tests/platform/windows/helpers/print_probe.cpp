// A program for the print through wine's spooler: says whether the default printer is ready,
// then prints two lines of code page 437 text and a form feed on it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/printer.h"

int main() {
  std::printf("ready %d\n", DefaultPrinterReady() ? 1 : 0);
  const std::vector<std::string> lines = {"CARD #1 \xC9\xCD\xBB", "44\xAB \xE9t\xE9", "\f"};
  std::printf("printed %d\n", PrintOnDefaultPrinter(lines) ? 1 : 0);
  return 0;
}
