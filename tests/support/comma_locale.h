// A comma-decimal locale made for a test with localedef in a folder of its own, so that runs
// under it do not depend on which locales the machine has installed.
#pragma once

#include <string>

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Makes de_DE.UTF-8 under the folder; false when localedef cannot. The locale is used with
// LOCPATH set to the folder.
bool MakeCommaLocale(const std::string& folder);
