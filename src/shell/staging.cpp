#include "shell/staging.h"

#include <vector>

#include "services/files.h"
#include "shell/run_state.h"

std::string StagingFolder(RunState& run, Sport sport) {
  return SlotOf(run, sport).workDir + ".NEW";
}

std::string ClearedFolder(std::string_view workDir) { return std::string(workDir) + ".OLD"; }

bool MakeEmptyStaging(const std::string& staging) {
  RemoveStaging(staging);
  return MakePrivateDirectory(staging) == FileError::kNone;
}

void RemoveStaging(const std::string& staging) {
  // A link or a file of that name goes as a name; only a folder of ours is emptied.
  if (RemoveFile(staging) == FileError::kNone) return;
  std::vector<std::string> names;
  if (ListDirectory(staging, names) != FileError::kNone) return;
  for (const std::string& name : names) RemoveFile(JoinPath(staging, name));
  RemoveDirectory(staging);
}

void RemoveClearedWorkDirectories(const RunState& run) {
  for (const Sport s : kSports) {
    if (!SlotOf(run, s).workDir.empty()) RemoveStaging(ClearedFolder(SlotOf(run, s).workDir));
  }
}
