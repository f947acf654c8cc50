// LPT1 on Windows: the spooler's default printer, sent the card's code page 437 bytes as they
// are (RAW), so that the printer gets what it got from DOS.
#include <windows.h>
// After windows.h, which it needs.
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace {

// The states in which a printer cannot take a job now.
constexpr DWORD kStoppedStatus =
    PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR | PRINTER_STATUS_PENDING_DELETION |
    PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_OFFLINE |
    PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_NO_TONER | PRINTER_STATUS_USER_INTERVENTION |
    PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_OUTPUT_BIN_FULL | PRINTER_STATUS_PAPER_PROBLEM;

struct PrinterClose {
  void operator()(HANDLE printer) const noexcept { ClosePrinter(printer); }
};
using Printer = std::unique_ptr<void, PrinterClose>;

// The default printer, or null when there is none.
Printer OpenDefaultPrinter() {
  DWORD length = 0;
  GetDefaultPrinterW(nullptr, &length);
  if (length == 0) return nullptr;
  std::wstring name(length, L'\0');
  if (!GetDefaultPrinterW(name.data(), &length)) return nullptr;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return nullptr;
  return Printer(printer);
}

bool Ready(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> bytes(needed);
  if (!GetPrinterW(printer, 2, bytes.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(bytes.data());
  if (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) return false;
  return (info->Status & kStoppedStatus) == 0;
}

bool WriteWhole(HANDLE printer, const std::string& document) {
  DWORD written = 0;
  return WritePrinter(printer, const_cast<char*>(document.data()),
                      static_cast<DWORD>(document.size()), &written) &&
         written == document.size();
}

}  // namespace

bool DefaultPrinterReady() {
  const Printer printer = OpenDefaultPrinter();
  return printer && Ready(printer.get());
}

bool PrintOnDefaultPrinter(const std::vector<std::string>& lines) {
  std::string document;
  for (const std::string& line : lines) {
    document += line;
    document += "\r\n";
  }
  const Printer printer = OpenDefaultPrinter();
  if (!printer) return false;
  wchar_t title[] = L"Tallyroom card";
  wchar_t raw[] = L"RAW";
  DOC_INFO_1W job{title, nullptr, raw};
  if (StartDocPrinterW(printer.get(), 1, reinterpret_cast<BYTE*>(&job)) == 0) return false;
  const bool written = StartPagePrinter(printer.get()) && WriteWhole(printer.get(), document) &&
                       EndPagePrinter(printer.get());
  // Ending the document hands the job to the spooler; a job that failed is taken back.
  if (!written) {
    AbortPrinter(printer.get());
    return false;
  }
  return EndDocPrinter(printer.get()) != 0;
}
