// The helper programs of this build (kvunzip, kvzip) put where a test's program looks for them.
#pragma once

#include <string>

// Puts the build's helper of that base name into the folder: a link to it here, a copy of the
// .exe on Windows, which has no links for plain users. False when the helper is not built.
bool InstallBuiltHelper(const std::string& baseName, const std::string& folder);
