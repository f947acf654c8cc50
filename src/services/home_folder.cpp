/*
 * Decides whether the program's files live beside it or in the user's data folder, and creates
 * such a folder step by step.
 */
#include "services/home_folder.h"

#include "services/dos_errors.h"
#include "services/files.h"

bool UsesUserDataFolder(std::string_view programFileDir) {
  const std::string dir(programFileDir);
  if (FileExists(JoinPath(dir, kInstallMarkerName))) return true;
  return !CanWriteInFolder(dir);
}

std::string UserDataFolder() {
  const std::string base = UserDataBaseFolder();
  return base.empty() ? base : JoinPath(base, UserDataFolderName());
}

int MakePrivateFolder(std::string_view folder) {
  const std::string path(folder);
  if (path.empty()) return kDosPathNotFound;
  for (const std::string& step : FoldersOnTheWay(path)) {
    if (!DirExists(step)) {
      const FileError error = MakePrivateDirectory(step);
      // Another process may create the step after the check, so kExists is no failure; the final
      // DirExists still rejects a non-directory with 3.
      if (error != FileError::kNone && error != FileError::kExists) {
        return DosErrorForName(error, step);
      }
    }
  }
  return DirExists(path) ? 0 : kDosPathNotFound;
}
