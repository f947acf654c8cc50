#include "support/comma_locale.h"

#include <cstdlib>

#include "services/files.h"

bool MakeCommaLocale(const std::string& folder) {
  const std::string command =
      "localedef -i de_DE -f UTF-8 " + ShellQuote(folder + "/" + kCommaLocale) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
