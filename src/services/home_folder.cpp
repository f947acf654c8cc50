#include "services/home_folder.h"

#include "services/dos_errors.h"
#include "services/failure.h"
#include "services/files.h"

bool UsesUserDataFolder(std::string_view programFileDir) {
  const std::string dir(programFileDir);
  // A look that fails (a failing disk) is never taken for an answer: the other folder holds
  // no configuration and no bets, and the start would ask the first-start questions.
  FileStatus marker;
  const FileError markerError = StatusOfName(JoinPath(dir, kInstallMarkerName), marker);
  if (markerError == FileError::kNone) return true;
  if (markerError != FileError::kNotFound && markerError != FileError::kPermission) {
    FailWith(markerError);
  }
  const FileError access = FolderWriteAccess(dir);
  if (access == FileError::kPermission || access == FileError::kReadOnly) return true;
  if (access != FileError::kNone) FailWith(access);
  return false;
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
