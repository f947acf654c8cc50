#include "services/printer.h"

#include "platform/printer.h"
#include "services/failure.h"

bool PrinterReady(int n) {
  // Only port 1 exists; n - 1 is taken modulo 4.
  const int port = ((n - 1) % 4 + 4) % 4 + 1;
  return port == 1 && DefaultPrinterReady();
}

void PrintLines(const std::vector<std::string>& lines) {
  if (!PrintOnDefaultPrinter(lines)) Fail(kFailDeviceIo);
}
