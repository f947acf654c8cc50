// The first parallel printer, on Linux the print system's default destination. Whether it is
// ready is an answer; a print that fails ends the program through the error handler.
#pragma once

#include <string>
#include <vector>

// True when the printer can take a job now (n = 1 is LPT1).
bool PrinterReady(int n);
// Sends the lines (code page 437, each to be ended by CR LF) as one job and waits until it is
// accepted. Fails to the error handler with the device failure 57 when sending fails.
void PrintLines(const std::vector<std::string>& lines);
