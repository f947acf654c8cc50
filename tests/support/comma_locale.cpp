#include "support/comma_locale.h"

#include <cstdlib>

#include "services/files.h"

namespace {

bool MakeLocale(const std::string& folder, const char* charmap, const char* name) {
  const std::string command = std::string("localedef -i de_DE -f ") + charmap + " " +
                              ShellQuote(folder + "/" + name) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

bool MakeCommaLocale(const std::string& folder) {
  return MakeLocale(folder, "UTF-8", kCommaLocale);
}

bool MakeLatin1Locale(const std::string& folder) {
  return MakeLocale(folder, "ISO-8859-1", kLatin1Locale);
}
