// Placeholder until the print system layer lands.
#include "services/printer.h"

bool PrinterReady(int) { return false; }
void PrintLines(const std::vector<std::string>&) {}
