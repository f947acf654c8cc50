#include "shell/staging.h"

#include <vector>

#include "services/files.h"
#include "shell/run_state.h"

namespace {

// Folders inside a set-aside folder come from runs whose removal was stopped part-way (each
// sets its work directory aside inside the one it found); deeper than this nothing of ours
// goes.
constexpr int kDeepestSetAside = 16;

bool Stopping(const BackgroundStop* stop) { return stop != nullptr && *stop; }

// A link or a file of the name goes as a name; only a folder is emptied, the folders in it
// the same way. With flushed, the removals in a folder are on the disk before the folder goes.
void RemoveTree(const std::string& path, int depth, const BackgroundStop* stop, bool flushed) {
  if (RemoveFile(path) == FileError::kNone) return;
  std::vector<std::string> names;
  if (ListDirectory(path, names) != FileError::kNone) return;
  for (const std::string& name : names) {
    if (Stopping(stop)) return;
    const std::string entry = JoinPath(path, name);
    if (depth < kDeepestSetAside) {
      RemoveTree(entry, depth + 1, stop, flushed);
    } else {
      RemoveFile(entry);
    }
  }
  if (flushed && !names.empty()) SyncDirectory(path);
  RemoveDirectory(path);
}

}  // namespace

std::string StagingFolder(RunState& run, Sport sport) {
  return SlotOf(run, sport).workDir + ".NEW";
}

std::string ClearedFolder(std::string_view workDir) { return std::string(workDir) + ".OLD"; }

std::string SetAsideName(std::string_view workDir) {
  std::string aside = ClearedFolder(workDir);
  if (EntryKindOf(aside) != EntryKind::kDirectory) return aside;
  for (int n = 1; n <= 999; ++n) {
    std::string inside = JoinPath(aside, std::to_string(n));
    if (!NameTaken(inside)) return inside;
  }
  return aside;
}

bool MakeEmptyStaging(const std::string& staging) {
  RemoveStaging(staging);
  return MakePrivateDirectory(staging) == FileError::kNone;
}

// What a stopped unpack left goes from the disk before its folder does: a staging folder of
// the same name is made again at once, and its archiver flushes nothing, so after a power loss
// none of the old files may come back in it.
void RemoveStaging(const std::string& staging) { RemoveTree(staging, 0, nullptr, true); }

void RemoveClearedWorkDirectories(const RunState& run, const BackgroundStop* stop) {
  for (const Sport s : kSports) {
    if (Stopping(stop)) return;
    if (!SlotOf(run, s).workDir.empty())
      RemoveTree(ClearedFolder(SlotOf(run, s).workDir), 0, stop, false);
  }
}
