// A comma-decimal locale made for a test with localedef in a folder of its own, so that runs
// under it do not depend on which locales the machine has installed.
#pragma once

#include <string>

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Makes de_DE.UTF-8 under the folder; false when localedef cannot. The locale is used with
// LOCPATH set to the folder.
bool MakeCommaLocale(const std::string& folder);

// A locale whose character set is not UTF-8, made the same way.
inline constexpr const char* kLatin1Locale = "de_DE.ISO-8859-1";
bool MakeLatin1Locale(const std::string& folder);

// Any locale made the same way: the language and country of the source (de_DE, ru_RU) in the
// character set named by charmap (ISO-8859-15, KOI8-R), called name under the folder.
bool MakeLocaleIn(const std::string& folder, const char* source, const char* charmap,
                  const char* name);
