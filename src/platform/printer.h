// The printer of the platform: on Linux the print system's default destination. A failure is
// the answer false; nothing here ends the program.
#pragma once

#include <string>
#include <vector>

// True when the default destination can take a job now.
bool DefaultPrinterReady();
// Sends the lines (code page 437, each ended by CR LF on the way) as one job and waits until
// the print system has accepted it; false when there is no destination or sending fails.
bool PrintOnDefaultPrinter(const std::vector<std::string>& lines);
