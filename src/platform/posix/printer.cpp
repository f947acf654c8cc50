// LPT1 on Linux: the print system's default destination, reached through libcups. The library
// (and the many it brings: TLS, Kerberos, D-Bus) is loaded the first time the printer is used,
// not at every start: a run that prints nothing needs none of it, and it is half the memory of
// a run.
#include <cups/cups.h>
#include <dlfcn.h>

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

// The functions of libcups that the printer uses, taken from the library once it is loaded.
struct CupsLibrary {
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsGetOption) getOption;
  decltype(&cupsCreateJob) createJob;
  decltype(&cupsStartDocument) startDocument;
  decltype(&cupsWriteRequestData) writeRequestData;
  decltype(&cupsFinishDocument) finishDocument;
  decltype(&cupsCancelJob2) cancelJob2;
};

template <typename Function>
bool Take(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// The loaded library, or null when this machine has no libcups: then no printer is ready.
const CupsLibrary* Cups() {
  static const CupsLibrary* const loaded = []() -> const CupsLibrary* {
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CupsLibrary cups{};
    const bool complete = Take(library, "cupsGetNamedDest", cups.getNamedDest) &&
                          Take(library, "cupsFreeDests", cups.freeDests) &&
                          Take(library, "cupsGetOption", cups.getOption) &&
                          Take(library, "cupsCreateJob", cups.createJob) &&
                          Take(library, "cupsStartDocument", cups.startDocument) &&
                          Take(library, "cupsWriteRequestData", cups.writeRequestData) &&
                          Take(library, "cupsFinishDocument", cups.finishDocument) &&
                          Take(library, "cupsCancelJob2", cups.cancelJob2);
    if (complete) return &cups;  // kept loaded until the program ends
    ::dlclose(library);
    return nullptr;
  }();
  return loaded;
}

struct DestinationFree {
  void operator()(cups_dest_t* dest) const noexcept { Cups()->freeDests(1, dest); }
};
using Destination = std::unique_ptr<cups_dest_t, DestinationFree>;

// The default destination, or null when there is no print system or no default.
Destination DefaultDestination() {
  if (Cups() == nullptr) return nullptr;
  return Destination(Cups()->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
}

std::string DestOption(const cups_dest_t* dest, const char* name) {
  const char* value = Cups()->getOption(name, dest->num_options, dest->options);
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

  const CupsLibrary& cups = *Cups();  // there is a destination, so the library is loaded
  int job = cups.createJob(CUPS_HTTP_DEFAULT, name.c_str(), "Tallyroom card", 0, nullptr);
  if (job <= 0) return false;
  if (cups.startDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "card.txt", CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE) {
    cups.cancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return false;
  }
  bool written = cups.writeRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) ==
                 HTTP_STATUS_CONTINUE;
  // Finishing reads the server's answer, so the job is accepted (or refused) when it returns.
  ipp_status_t status = cups.finishDocument(CUPS_HTTP_DEFAULT, name.c_str());
  if (!written || status > IPP_STATUS_OK_CONFLICTING) {
    cups.cancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    return false;
  }
  return true;
}
