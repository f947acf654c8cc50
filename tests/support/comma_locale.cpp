/*
 * Runs localedef through the shell and judges success by its exit status.
 */
#include "support/comma_locale.h"

#include <cstdlib>

#include "services/files.h"
#include "support/on_windows.h"
#include "support/shell_quote.h"

bool MakeLocaleIn(const std::string& folder, const char* source, const char* charmap,
                  const char* name) {
  // Windows has neither localedef nor locales in folders.
  if (kOnWindows) return false;
  // Only the output path is quoted, so source and charmap must be plain words without blanks or
  // shell characters.
  const std::string command = std::string("localedef -i ") + source + " -f " + charmap + " " +
                              ShellQuote(folder + "/" + name) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool MakeCommaLocale(const std::string& folder) {
  // True on Windows, where the locale needs no making; MakeLatin1Locale gives false there.
  return kOnWindows || MakeLocaleIn(folder, "de_DE", "UTF-8", kCommaLocale);
}

bool MakeLatin1Locale(const std::string& folder) {
  return MakeLocaleIn(folder, "de_DE", "ISO-8859-1", kLatin1Locale);
}
