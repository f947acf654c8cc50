/*
 * Finds a helper in the build's program directory and makes it available in a test's folder under
 * the same file name.
 */
#include "support/build_programs.h"

#include "platform/paths.h"

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <unistd.h>
#endif

bool InstallBuiltHelper(const std::string& baseName, const std::string& folder) {
  const std::string file = ProgramFileName(baseName);
  const std::string tool = JoinPath(TALLYROOM_BIN_DIR, file);
  const std::string there = JoinPath(folder, file);
#ifdef _WIN32
  std::error_code error;
  return std::filesystem::copy_file(std::filesystem::u8path(tool), std::filesystem::u8path(there),
                                    error);
#else
  // A link can be made to a missing target, so access checks first that the helper exists and is
  // executable.
  return ::access(tool.c_str(), X_OK) == 0 && ::symlink(tool.c_str(), there.c_str()) == 0;
#endif
}
