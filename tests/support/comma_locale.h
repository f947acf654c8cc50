// A comma-decimal locale made for a test with localedef in a folder of its own, so that runs
// under it do not depend on which locales the machine has installed.
#pragma once

#include <string>

// Windows has its locales built in, under names of its own, and no localedef.
#ifdef _WIN32
inline constexpr const char* kCommaLocale = "German_Germany.1252";
#else
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

// Makes de_DE.UTF-8 under the folder; false when localedef cannot. The locale is used with
// LOCPATH set to the folder. On Windows nothing is made: the system's German locale is there.
bool MakeCommaLocale(const std::string& folder);

// A locale whose character set is not UTF-8, made the same way.
inline constexpr const char* kLatin1Locale = "de_DE.ISO-8859-1";
bool MakeLatin1Locale(const std::string& folder);

// Any locale made the same way: the language and country of the source (de_DE, ru_RU) in the
// character set named by charmap (ISO-8859-15, KOI8-R), called name under the folder.
bool MakeLocaleIn(const std::string& folder, const char* source, const char* charmap,
                  const char* name);
