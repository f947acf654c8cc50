// LPT1 on Linux: the print system's default destination, reached through libcups.
#include <cups/cups.h>
#include <iconv.h>

#include <string>
#include <string_view>
#include <vector>

#include "services/printer.h"
#include "shell/program_end.h"

namespace {

constexpr int kPrinterStateStopped = 5;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A reason that keeps the printer from printing: any error, no paper, switched off.
bool ReasonStopsPrinting(std::string_view reason) {
  return EndsWith(reason, "-error") || StartsWith(reason, "media-empty") ||
         StartsWith(reason, "offline");
}

bool ReasonsAllowPrinting(std::string_view reasons) {
  size_t start = 0;
  while (start <= reasons.size()) {
    size_t comma = reasons.find(',', start);
    if (comma == std::string_view::npos) comma = reasons.size();
    if (ReasonStopsPrinting(reasons.substr(start, comma - start))) return false;
    start = comma + 1;
  }
  return true;
}

// The default destination, or null when there is no print system or no default.
cups_dest_t* DefaultDestination() {
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
}

std::string DestOption(const cups_dest_t* dest, const char* name) {
  const char* value = cupsGetOption(name, dest->num_options, dest->options);
  return value ? std::string(value) : std::string();
}

// Code page 437 bytes as UTF-8 (the half sign becomes U+00BD).
std::string Cp437ToUtf8(std::string_view text) {
  iconv_t converter = iconv_open("UTF-8", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) Fail(kFailDeviceIo);
  std::string out(text.size() * 4 + 4, '\0');
  std::string in(text);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) Fail(kFailDeviceIo);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

bool PrinterReady(int n) {
  // Only port 1 exists; n - 1 is taken modulo 4.
  int port = ((n - 1) % 4 + 4) % 4 + 1;
  if (port != 1) return false;
  cups_dest_t* dest = DefaultDestination();
  if (!dest) return false;
  std::string state = DestOption(dest, "printer-state");
  std::string accepting = DestOption(dest, "printer-is-accepting-jobs");
  std::string reasons = DestOption(dest, "printer-state-reasons");
  cupsFreeDests(1, dest);
  if (state == std::to_string(kPrinterStateStopped)) return false;
  if (accepting != "true") return false;
  return ReasonsAllowPrinting(reasons);
}

void PrintLines(const std::vector<std::string>& lines) {
  std::string document;
  for (const std::string& line : lines) {
    document += line;
    document += "\r\n";
  }
  document = Cp437ToUtf8(document);

  cups_dest_t* dest = DefaultDestination();
  if (!dest) Fail(kFailDeviceIo);
  std::string name = dest->name;
  cupsFreeDests(1, dest);

  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), "Tallyroom card", 0, nullptr);
  if (job <= 0) Fail(kFailDeviceIo);
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "card.txt", CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    Fail(kFailDeviceIo);
  }
  bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) ==
                 HTTP_STATUS_CONTINUE;
  // Finishing reads the server's answer, so the job is accepted (or refused) when it returns.
  ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
  if (!written || status > IPP_STATUS_OK_CONFLICTING) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    Fail(kFailDeviceIo);
  }
}
