// LPT1 on Linux: the print system's default destination, reached through libcups.
#include <cups/cups.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/printer.h"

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

struct DestinationFree {
  void operator()(cups_dest_t* dest) const noexcept { cupsFreeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationFree>;

// The default destination, or null when there is no print system or no default.
Destination DefaultDestination() {
  return Destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
}

std::string DestOption(const cups_dest_t* dest, const char* name) {
  const char* value = cupsGetOption(name, dest->num_options, dest->options);
  return value ? std::string(value) : std::string();
}

}  // namespace

bool DefaultPrinterReady() {
  const Destination dest = DefaultDestination();
  if (!dest) return false;
  const std::string state = DestOption(dest.get(), "printer-state");
  const std::string accepting = DestOption(dest.get(), "printer-is-accepting-jobs");
  const std::string reasons = DestOption(dest.get(), "printer-state-reasons");
  if (state == std::to_string(kPrinterStateStopped)) return false;
  if (accepting != "true") return false;
  return ReasonsAllowPrinting(reasons);
}

bool PrintOnDefaultPrinter(const std::vector<std::string>& lines) {
  std::string document;
  for (const std::string& line : lines) {
    document += line;
    document += "\r\n";
  }
  // The print system takes UTF-8 text; the half sign becomes U+00BD.
  document = Cp437TextToUtf8(document);

  const Destination dest = DefaultDestination();
  if (!dest) return false;
  const std::string name = dest->name;

  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), "Tallyroom card", 0, nullptr);
  if (job <= 0) return false;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "card.txt", CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return false;
  }
  bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) ==
                 HTTP_STATUS_CONTINUE;
  // Finishing reads the server's answer, so the job is accepted (or refused) when it returns.
  ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
  if (!written || status > IPP_STATUS_OK_CONFLICTING) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return false;
  }
  return true;
}
