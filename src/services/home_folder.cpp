#include "services/home_folder.h"

#include <cstdlib>

#include "services/dos_errors.h"
#include "services/files.h"

namespace {

// An absolute path from the environment, or empty: the base-directory rules ignore a
// relative one.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  std::string path = value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string HomeFolder() { return AbsoluteFromEnvironment("HOME"); }

bool UsesUserDataFolder(std::string_view programFileDir) {
  const std::string dir(programFileDir);
  if (FileExists(JoinPath(dir, kInstallMarkerName))) return true;
  return !CanWriteInFolder(dir);
}

std::string UserDataFolder() {
  std::string base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    base = JoinPath(home, ".local/share");
  }
  return JoinPath(base, "tallyroom");
}

int MakePrivateFolder(std::string_view folder) {
  const std::string path(folder);
  if (path.empty()) return kDosPathNotFound;
  for (size_t slash = path.find(kPathSeparator, 1);; slash = path.find(kPathSeparator, slash + 1)) {
    const std::string step = path.substr(0, slash);
    if (!DirExists(step)) {
      const FileError error = MakePrivateDirectory(step);
      if (error != FileError::kNone && error != FileError::kExists) {
        return DosErrorForName(error, step);
      }
    }
    if (slash == std::string::npos) break;
  }
  return DirExists(path) ? 0 : kDosPathNotFound;
}
