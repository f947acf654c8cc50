// The model of a power loss, as conservative as a file system may be:
// - A file's data is durable only once an fsync or fdatasync of it returned; until then, each
//   write (writes in a row to one file taken together, an O_TRUNC or ftruncate alike) may be
//   kept or dropped, whole: a write is not torn within itself.
// - A create, mkdir, unlink, rmdir, link or rename is durable only once an fsync of its folder
//   returned; until then it may be kept or dropped, whatever became of the data of the files
//   it names: a rename may be kept without the data written before it. A file renamed from
//   one folder to another gets its new name with the fsync of the new folder and loses the
//   old one with the fsync of the old, but never loses both; a folder renamed between two
//   needs both.
// - sync and syncfs make everything durable.
// A state after `moment` ops holds the durable ones and a choice of the others, applied in
// their order; an op its state cannot take (a rename whose source was dropped) is left out.
// The states explored at each moment: the durable ops alone, all ops, all but one op not yet
// durable, and the durable ops with one more; each distinct tree once. Left out of the model:
// file times (every file the run wrote is laid out as new), modes, writes through calls the
// model does not follow (listed in leftOut), and anything outside the installation's folder.
#include "crash_model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Programs under prog/ whose bytes are not loaded into the model: ReadCrashModel notes their
// inodes, and LayOut links or copies them from a folder given to it.
constexpr const char* kPrograms[] = {"tallyroom", "kvunzip", "kvzip"};

// ---- reading strace's lines ----

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// A quoted argument as the bytes it stands for; at points past its closing quote.
std::string Unquoted(const std::string& text, size_t& at) {
  std::string bytes;
  ++at;  // the opening quote
  while (at < text.size() && text[at] != '"') {
    char ch = text[at++];
    if (ch != '\\' || at >= text.size()) {
      bytes += ch;
      continue;
    }
    ch = text[at++];
    switch (ch) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'v': bytes += '\v'; break;
      case 'f': bytes += '\f'; break;
      case 'x': {
        int value = 0;
        // Two hex digits at the most, so that text after the escape is not swallowed: \x0a1 is
        // byte 10 and then the character 1.
        for (int k = 0; k < 2 && at < text.size() && HexDigit(text[at]) >= 0; ++k) {
          value = value * 16 + HexDigit(text[at++]);
        }
        bytes += static_cast<char>(value);
        break;
      }
      default:
        if (ch >= '0' && ch <= '7') {
          int value = ch - '0';
          // With the digit already read, an octal escape has up to three: \101 gives (1 * 8 + 0) *
          // 8 + 1 = 65, the letter A. It ends early at a character that is not octal, so \09 is
          // byte 0 and then 9.
          for (int k = 0; k < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++k) {
            value = value * 8 + (text[at++] - '0');
          }
          bytes += static_cast<char>(value);
        } else {
          bytes += ch;
        }
    }
  }
  ++at;  // the closing quote
  return bytes;
}

// One line of the trace, taken apart by ParseCall and acted on by Reader::Take.
struct Call {
  long pid = 0;
  std::string name;
  std::vector<std::string> args;  // quoted ones unquoted; an fd as "N<path>" stays so
  std::string result;             // after " = "
  // The call's text, cut to 110 characters, which goes along with an op to show where it came
  // from.
  std::string line;
};

// Splits "name(a, b, ...) = result" at its top-level commas.
bool ParseCall(long pid, const std::string& text, Call& call) {
  size_t end = 0;
  while (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
    ++end;
  }
  // Lines that are not calls, such as strace's "+++ exited with 0 +++", do not begin with a name
  // and a bracket and are refused here.
  if (end == 0 || end >= text.size() || text[end] != '(') return false;
  call.pid = pid;
  call.name = text.substr(0, end);
  call.line = text.size() > 110 ? text.substr(0, 110) + "..." : text;
  size_t at = end + 1;
  int depth = 0;
  std::string current;
  while (at < text.size()) {
    const char ch = text[at];
    if (ch == '"') {
      // A quoted string is taken in one piece, so commas and brackets inside it neither split
      // arguments nor change the depth.
      current += Unquoted(text, at);
      // strace puts "..." after a string it has shortened. The mark is dropped, but the bytes it
      // stands for are not in the trace, so the file contents need strings recorded at full
      // length.
      if (text.compare(at, 3, "...") == 0) at += 3;
      continue;
    }
    // The angle brackets count too, so a comma in an fd's path, as in 3</tmp/a,b>, does not split
    // the argument.
    if (ch == '(' || ch == '[' || ch == '{' || ch == '<') ++depth;
    if (ch == ']' || ch == '}' || ch == '>') --depth;
    if (ch == ')') {
      // A closing bracket at depth 0 ends the call itself; one at a greater depth belongs to an
      // argument.
      if (depth == 0) {
        call.args.push_back(current);
        const size_t equals = text.find(" = ", at);
        if (equals == std::string::npos) return false;
        call.result = text.substr(equals + 3);
        return true;
      }
      --depth;
    }
    if (ch == ',' && depth == 0) {
      call.args.push_back(current);
      current.clear();
      at += text.compare(at, 2, ", ") == 0 ? 2 : 1;
      continue;
    }
    current += ch;
    ++at;
  }
  return false;
}

// strtol stops at the first character that is no digit, so an fd shown as 3</tmp/a> gives 3. Text
// without a leading number gives 0.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// The path of an fd shown as "N</path>"; empty when there is none.
std::string FdPath(const std::string& arg) {
  const size_t open = arg.find('<');
  if (open == std::string::npos || arg.empty() || arg.back() != '>') return {};
  return arg.substr(open + 1, arg.size() - open - 2);
}

// "/a/b" gives "/a", and "/a" gives "/".
std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// ---- the run's view of the files, every op applied ----

struct Tree {
  std::set<std::string> folders;
  std::map<std::string, int> files;
  std::map<int, std::string> contents;

  bool IsFolder(const std::string& path) const { return folders.count(path) > 0; }
  bool Exists(const std::string& path) const { return IsFolder(path) || files.count(path) > 0; }
  bool Empty(const std::string& folder) const {
    // The paths below a folder share the prefix and so lie together in the sorted map. The first
    // one at or after the prefix is enough to decide.
    for (auto it = files.lower_bound(folder + "/"); it != files.end(); ++it) {
      if (!it->first.starts_with(folder + "/")) break;
      return false;
    }
    for (auto it = folders.upper_bound(folder + "/"); it != folders.end(); ++it) {
      if (!it->starts_with(folder + "/")) break;
      return false;
    }
    return true;
  }
  // Applies the op; false when this tree cannot take it.
  bool Apply(const FileOp& op) {
    switch (op.kind) {
      case FileOp::kData: contents[op.inode] = op.content; return true;
      case FileOp::kCreate:
      case FileOp::kLink:
        if (Exists(op.path) || !IsFolder(Parent(op.path))) return false;
        files[op.path] = op.inode;
        // A new file starts empty, whereas a link keeps the contents its inode already has.
        if (op.kind == FileOp::kCreate) contents[op.inode] = "";
        return true;
      case FileOp::kMkdir:
        if (Exists(op.path) || !IsFolder(Parent(op.path))) return false;
        folders.insert(op.path);
        return true;
      // Takes away the name alone; the contents stay for another link to the same inode.
      case FileOp::kUnlink: return files.erase(op.path) > 0;
      case FileOp::kRmdir:
        if (!IsFolder(op.path) || !Empty(op.path)) return false;
        folders.erase(op.path);
        return true;
      case FileOp::kRename: return Rename(op.path, op.target);
      case FileOp::kRenameAdd:
        // The source is not looked up: the inode comes from the op, so the new name can appear
        // whatever became of the old one. A file already at the target is replaced.
        if (!IsFolder(Parent(op.target)) || IsFolder(op.target)) return false;
        files[op.target] = op.inode;
        return true;
      case FileOp::kRenameRemove: {
        const auto source = files.find(op.path);
        const auto target = files.find(op.target);
        // The old name goes only while the new one holds the same inode. If the state dropped the
        // matching kRenameAdd, this op is refused and the file stays where it was, which is how it
        // never loses both names.
        if (source == files.end() || source->second != op.inode || target == files.end() ||
            target->second != op.inode) {
          return false;
        }
        files.erase(source);
        return true;
      }
      case FileOp::kConfirmed: return true;
    }
    return false;
  }
  bool Rename(const std::string& from, const std::string& to) {
    if (!IsFolder(Parent(to))) return false;
    if (files.count(from) > 0) {
      if (IsFolder(to)) return false;
      const int inode = files[from];
      files.erase(from);
      files[to] = inode;
      return true;
    }
    // A folder may take the place of an empty folder, but not of a file or of a folder with
    // something in it.
    if (!IsFolder(from) || files.count(to) > 0 || (IsFolder(to) && !Empty(to))) return false;
    folders.erase(to);
    // Moved paths are gathered aside and inserted after the walk, so the loop does not meet them
    // again. From /r/a to /r/b, the path /r/a/x becomes /r/b plus /x; the slash in the test keeps
    // /r/ab out of it.
    std::set<std::string> movedFolders;
    for (auto it = folders.begin(); it != folders.end();) {
      if (*it == from || it->starts_with(from + "/")) {
        movedFolders.insert(to + it->substr(from.size()));
        it = folders.erase(it);
      } else {
        ++it;
      }
    }
    folders.insert(movedFolders.begin(), movedFolders.end());
    std::map<std::string, int> movedFiles;
    for (auto it = files.begin(); it != files.end();) {
      if (it->first.starts_with(from + "/")) {
        movedFiles[to + it->first.substr(from.size())] = it->second;
        it = files.erase(it);
      } else {
        ++it;
      }
    }
    files.insert(movedFiles.begin(), movedFiles.end());
    return true;
  }
};

bool Under(const std::string& path, const std::string& root) {
  return path == root || path.starts_with(root + "/");
}

// The absolute path that a call's (dirfd, path) pair names; empty when it cannot be told.
std::string Resolved(const std::string& dirArg, const std::string& path) {
  if (path.starts_with("/")) return fs::path(path).lexically_normal().string();
  const std::string dir = FdPath(dirArg);
  if (dir.empty()) return {};
  return fs::path(dir + "/" + path).lexically_normal().string();
}

// Takes the calls in trace order and turns those that change the installation into ops. The view
// has each recorded op applied, so it tells what a path meant at the time of a call; the pending
// maps tell which ops a later sync makes durable.
struct Reader {
  explicit Reader(CrashModel& into) : model(into) {}
  CrashModel& model;
  Tree view;
  int nextInode = 1;
  // A traced write does not show where it lands, so the offset is carried along through open,
  // read, write, lseek and dup.
  std::map<std::pair<long, long>, long> offsets;  // (pid, fd): the file offset
  std::map<std::pair<long, long>, bool> appending;
  std::map<std::string, int> leftOut;
  // Ops not yet durable: data by inode, names by folder.
  std::map<int, std::vector<size_t>> pendingData;
  std::map<std::string, std::vector<size_t>> pendingNames;
  std::map<size_t, int> foldersToSync;  // a rename between two folders needs both

  // ops and durableAt grow together and share their indexes. SIZE_MAX in durableAt means that no
  // sync has covered the op.
  void Push(FileOp op, const std::vector<std::string>& folders) {
    const size_t index = model.ops.size();
    // An op that is already durable must not be merged into: the later bytes would then count as
    // durable without a sync of their own.
    if (op.kind == FileOp::kData && !model.ops.empty() && model.ops.back().kind == FileOp::kData &&
        model.ops.back().inode == op.inode && model.durableAt[index - 1] == SIZE_MAX) {
      model.ops.back().content = op.content;  // writes in a row to one file are one op
      return;
    }
    model.ops.push_back(op);
    model.durableAt.push_back(SIZE_MAX);
    if (op.kind == FileOp::kData) pendingData[op.inode].push_back(index);
    for (const std::string& folder : folders) pendingNames[folder].push_back(index);
    foldersToSync[index] = static_cast<int>(folders.size());
  }
  // From the next moment on: a power loss before the sync returned may still drop it.
  void MakeDurable(size_t op) {
    // CrashStates treats an op as durable when durableAt <= moment. With 5 ops recorded at the
    // fsync the value is 6, so at moment 5 they may still be dropped, and from the sixth op on
    // they hold. A value once set stays, since the earliest sync decides.
    if (model.durableAt[op] == SIZE_MAX) model.durableAt[op] = model.ops.size() + 1;
  }
  // A folder's sync covers the names in it and a file's sync covers its data. Syncing a new file
  // therefore leaves its name pending until its folder is synced too.
  void Sync(const std::string& path) {
    if (view.IsFolder(path)) {
      for (const size_t op : pendingNames[path]) {
        // A folder renamed between two parents starts at 2: the first parent's sync leaves 1, the
        // second reaches 0. Erasing the parent's list below keeps a repeated sync of the same
        // parent from counting twice.
        if (--foldersToSync[op] <= 0) MakeDurable(op);
      }
      pendingNames.erase(path);
    } else if (view.files.count(path) > 0) {
      const int inode = view.files[path];
      for (const size_t op : pendingData[inode]) MakeDurable(op);
      pendingData.erase(inode);
    }
  }
  void SyncAll() {
    for (size_t op = 0; op < model.ops.size(); ++op) MakeDurable(op);
    pendingData.clear();
    pendingNames.clear();
  }
  void Data(const std::string& path, const std::string& content, const Call& call) {
    if (view.files.count(path) == 0) return;
    const int inode = view.files[path];
    // A write that leaves the bytes as they were makes no op, for instance O_TRUNC on an empty
    // file.
    if (view.contents[inode] == content) return;
    // The op carries the file's whole content after the write, not just the bytes that changed, so
    // Apply can simply replace what is there.
    FileOp op{FileOp::kData, inode, path, "", content, call.line};
    view.Apply(op);
    Push(op, {});
  }
  void Name(FileOp op, const std::vector<std::string>& folders) {
    // The view is changed first, and a change it cannot take is not recorded.
    if (!view.Apply(op)) return;
    Push(op, folders);
  }
  void Write(const Call& call, const std::string& path, const std::string& bytes, long at) {
    if (view.files.count(path) == 0) return;
    std::string content = view.contents[view.files[path]];
    // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it
    // 7 bytes long, with bytes 3 and 4 zero.
    if (content.size() < static_cast<size_t>(at) + bytes.size()) {
      content.resize(static_cast<size_t>(at) + bytes.size(), '\0');
    }
    content.replace(static_cast<size_t>(at), bytes.size(), bytes);
    Data(path, content, call);
  }

  void Take(const Call& call) {
    const long result = Number(call.result);
    // A failed call changed nothing to follow, and for "?" strace knows no result.
    if (call.result.starts_with("-1") || call.result.starts_with("?")) return;
    const std::string& name = call.name;
    const std::vector<std::string>& a = call.args;
    auto inside = [&](const std::string& path) { return !path.empty() && Under(path, model.root); };
    // This prompt on the terminal is the mark that a bet was confirmed. It becomes an op of its
    // own, so it is also a moment: if 5 ops are synced and the prompt is the sixth, they are
    // durable at moment 6, the first that counts the confirmation.
    if (name == "write" && a.size() >= 2 && FdPath(a[0]).starts_with("/dev/pts/") &&
        a[1].find("Place Another") != std::string::npos) {
      Push({FileOp::kConfirmed, 0, "", "", "", call.line}, {});
      MakeDurable(model.ops.size() - 1);
      return;
    }
    if (name == "openat" || name == "open" || name == "creat") {
      const std::string path = name == "openat" ? Resolved(a[0], a[1]) : Resolved("", a[0]);
      const std::string flags = name == "creat" ? "O_CREAT|O_TRUNC" : a[name == "openat" ? 2 : 1];
      const long fd = result;
      // Done for files outside the installation as well: fd numbers are used again, and an offset
      // or append flag left by an earlier file would misplace later writes.
      offsets[{call.pid, fd}] = 0;
      appending[{call.pid, fd}] = flags.find("O_APPEND") != std::string::npos;
      if (!inside(path)) return;
      // O_CREAT on a file that exists creates nothing, so such a call can still reach the O_TRUNC
      // branch.
      if (flags.find("O_CREAT") != std::string::npos && !view.Exists(path)) {
        Name({FileOp::kCreate, nextInode++, path, "", "", call.line}, {Parent(path)});
      } else if (flags.find("O_TRUNC") != std::string::npos) {
        Data(path, "", call);
      }
    } else if ((name == "write" || name == "pwrite64") && a.size() >= 3) {
      const std::string path = FdPath(a[0]);
      const long fd = Number(a[0]);
      // A short write stored fewer bytes than it was given; the result says how many.
      const std::string bytes = a[1].substr(0, static_cast<size_t>(std::max(0L, result)));
      long at = name == "pwrite64" && a.size() >= 4 ? Number(a[3]) : offsets[{call.pid, fd}];
      // In append mode a write lands at the end of the file, wherever the offset stood, and the
      // offset then follows it. pwrite64 brings its own offset and leaves the tracked one alone.
      if (name == "write" && appending[{call.pid, fd}] && view.files.count(path) > 0) {
        at = static_cast<long>(view.contents[view.files[path]].size());
      }
      if (name == "write") offsets[{call.pid, fd}] = at + result;
      if (inside(path)) Write(call, path, bytes, at);
    } else if ((name == "read" || name == "pread64") && !a.empty()) {
      if (name == "read") offsets[{call.pid, Number(a[0])}] += result;
    } else if (name == "lseek" && !a.empty()) {
      offsets[{call.pid, Number(a[0])}] = result;
    } else if ((name == "dup" || name == "dup2" || name == "dup3" || name == "fcntl") &&
               !a.empty()) {
      // Of the fcntl commands, just those that begin with F_DUPFD make a new fd.
      if (name == "fcntl" && (a.size() < 2 || !a[1].starts_with("F_DUPFD"))) return;
      offsets[{call.pid, result}] = offsets[{call.pid, Number(a[0])}];
      appending[{call.pid, result}] = appending[{call.pid, Number(a[0])}];
    } else if (name == "ftruncate" && a.size() >= 2) {
      const std::string path = FdPath(a[0]);
      if (!inside(path) || view.files.count(path) == 0) return;
      std::string content = view.contents[view.files[path]];
      content.resize(static_cast<size_t>(Number(a[1])), '\0');
      Data(path, content, call);
    } else if (name == "rename" || name == "renameat" || name == "renameat2") {
      const bool at = name != "rename";
      const std::string from = at ? Resolved(a[0], a[1]) : Resolved("", a[0]);
      const std::string to = at ? Resolved(a[2], a[3]) : Resolved("", a[1]);
      if (!inside(from) || !inside(to)) return;
      // A file moved to another folder becomes two ops, each waiting for the sync of its own
      // folder. The add has to come first, since the remove is refused until the new name is
      // there.
      if (Parent(to) != Parent(from) && view.files.count(from) > 0) {
        const int inode = view.files[from];
        Name({FileOp::kRenameAdd, inode, from, to, "", call.line}, {Parent(to)});
        Name({FileOp::kRenameRemove, inode, from, to, "", call.line}, {Parent(from)});
        return;
      }
      std::vector<std::string> folders = {Parent(from)};
      if (Parent(to) != Parent(from)) folders.push_back(Parent(to));
      Name({FileOp::kRename, 0, from, to, "", call.line}, folders);
    } else if (name == "link" || name == "linkat") {
      const bool at = name == "linkat";
      const std::string from = at ? Resolved(a[0], a[1]) : Resolved("", a[0]);
      const std::string to = at ? Resolved(a[2], a[3]) : Resolved("", a[1]);
      if (!inside(to) || view.files.count(from) == 0) return;
      Name({FileOp::kLink, view.files[from], to, "", "", call.line}, {Parent(to)});
    } else if (name == "unlink" || name == "unlinkat" || name == "rmdir") {
      const std::string path = name == "unlinkat" ? Resolved(a[0], a[1]) : Resolved("", a[0]);
      if (!inside(path)) return;
      // unlinkat removes a folder only when given AT_REMOVEDIR; otherwise it removes a file's
      // name.
      const bool folder =
          name == "rmdir" || (name == "unlinkat" && a.size() > 2 && a[2] == "AT_REMOVEDIR");
      Name({folder ? FileOp::kRmdir : FileOp::kUnlink, 0, path, "", "", call.line}, {Parent(path)});
    } else if (name == "mkdir" || name == "mkdirat") {
      const std::string path = name == "mkdirat" ? Resolved(a[0], a[1]) : Resolved("", a[0]);
      if (!inside(path)) return;
      Name({FileOp::kMkdir, 0, path, "", "", call.line}, {Parent(path)});
    } else if (name == "fsync" || name == "fdatasync") {
      const std::string path = FdPath(a[0]);
      if (inside(path)) Sync(path);
    } else if (name == "sync" || name == "syncfs") {
      SyncAll();
    } else if (name == "writev" || name == "pwritev" || name == "copy_file_range" ||
               name == "sendfile" || name == "splice" || name == "fallocate") {
      if (!a.empty() && inside(FdPath(a[0]))) ++leftOut[name];
    }
  }
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsProgram(const std::string& relative) {
  for (const char* program : kPrograms) {
    if (relative == std::string("prog/") + program) return true;
  }
  return false;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the search text,
  // such as /a by /a/b, does not loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// before is a copy of the installation as it was ahead of the run, root the path it had during the
// run, which the trace uses. Returns false when the copy cannot be walked or the trace cannot be
// opened; a line that does not parse is passed over.
bool ReadCrashModel(const std::string& before, const std::string& root,
                    const std::string& tracePath, CrashModel& model) {
  model.before = before;
  model.root = root;
  Reader reader(model);
  std::error_code error;
  // The walk does not yield the top folder itself, and without it Apply would refuse names created
  // directly in it.
  reader.view.folders.insert(root);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(before, error)) {
    const std::string relative = entry.path().string().substr(before.size());
    const std::string path = root + relative;
    if (entry.is_directory()) {
      reader.view.folders.insert(path);
    } else if (entry.is_regular_file()) {
      const int inode = reader.nextInode++;
      reader.view.files[path] = inode;
      if (IsProgram(relative.substr(1))) {
        model.programs.insert(inode);
      } else {
        // Files may hold the installation's absolute path; the copy's path is turned into root, so
        // that the contents match what the run saw.
        reader.view.contents[inode] = Replaced(ReadBytes(entry.path().string()), before, root);
      }
    }
  }
  if (error) return false;
  // Taken before the trace is read, because the view changes with the ops. StateTree starts from
  // this tree.
  model.folders = reader.view.folders;
  model.files = reader.view.files;
  model.contents = reader.view.contents;

  std::ifstream in(tracePath);
  if (!in) return false;
  // strace splits a call into two lines when another process's line comes between. The first half
  // waits here under its pid.
  std::map<long, std::string> unfinished;
  std::string line;
  while (std::getline(in, line)) {
    char* rest = nullptr;
    const long pid = std::strtol(line.c_str(), &rest, 10);
    if (rest == line.c_str()) continue;
    std::string text(rest);
    text.erase(0, text.find_first_not_of(' '));
    constexpr std::string_view kUnfinished = " <unfinished ...>";
    if (text.ends_with(kUnfinished)) {
      unfinished[pid] = text.substr(0, text.size() - kUnfinished.size());
      continue;
    }
    if (text.starts_with("<... ")) {
      const size_t resumed = text.find(" resumed>");
      if (resumed == std::string::npos || unfinished.count(pid) == 0) continue;
      // The 9 is the length of " resumed>". The halves fsync(3</r/f> and ) = 0 join into one call,
      // which is taken at the place in the trace where it returned.
      text = unfinished[pid] + text.substr(resumed + 9);
      unfinished.erase(pid);
    }
    Call call;
    if (ParseCall(pid, text, call)) reader.Take(call);
  }
  for (const auto& [call, count] : reader.leftOut) {
    model.leftOut.push_back(call + " (" + std::to_string(count) + ")");
  }
  return true;
}

namespace {

// The tree of a state, the model's own files applied to.
Tree StateTree(const CrashModel& model, const CrashState& state) {
  Tree tree;
  tree.folders = model.folders;
  tree.files = model.files;
  tree.contents = model.contents;
  // Apply's answer is ignored on purpose: an op that this tree cannot take is left out and the
  // later ones are still tried.
  for (const size_t op : state.applied) tree.Apply(model.ops[op]);
  return tree;
}

// Inode numbers stay out of the print, so trees with the same names and bytes count as one even if
// they arose from different files. Contents go in as hashes to keep it short, and programs by
// their path alone.
std::string Fingerprint(const CrashModel& model, const Tree& tree) {
  std::string print;
  for (const std::string& folder : tree.folders) print += "d" + folder + '\0';
  for (const auto& [path, inode] : tree.files) {
    print += "f" + path + '\0';
    if (model.programs.count(inode) == 0) {
      const auto found = tree.contents.find(inode);
      const std::string content = found == tree.contents.end() ? "" : found->second;
      print += std::to_string(std::hash<std::string>{}(content)) + '\0';
    }
  }
  return print;
}

}  // namespace

// candidates counts the states offered, repeated trees included, while the result holds the
// distinct ones.
std::vector<CrashState> CrashStates(const CrashModel& model, size_t& candidates) {
  std::vector<CrashState> states;
  std::set<std::string> seen;
  candidates = 0;
  auto offer = [&](CrashState state) {
    ++candidates;
    // The first state to give a tree is kept, so its moment is the earliest at which that tree was
    // met.
    if (seen.insert(Fingerprint(model, StateTree(model, state))).second) {
      states.push_back(std::move(state));
    }
  };
  // A moment n means the power failed after the first n ops; the untouched installation, moment 0,
  // is not offered.
  for (size_t moment = 1; moment <= model.ops.size(); ++moment) {
    std::vector<size_t> durable;
    std::vector<size_t> pending;
    for (size_t op = 0; op < moment; ++op) {
      if (model.ops[op].kind == FileOp::kConfirmed) continue;
      (model.durableAt[op] <= moment ? durable : pending).push_back(op);
    }
    auto with = [&](const std::vector<size_t>& more) {
      std::vector<size_t> applied = durable;
      applied.insert(applied.end(), more.begin(), more.end());
      // Durable and pending ops are interleaved in time, and replay needs their order: durable 0
      // and 2 with op 1 added must run as 0, 1, 2.
      std::sort(applied.begin(), applied.end());
      return applied;
    };
    offer({moment, with({}), "durable only"});
    offer({moment, with(pending), "all"});
    // Two states for each pending op keep the number small: 4 pending ops give 2 + 2 * 4 = 10
    // offers, where trying each subset would take 16.
    for (const size_t dropped : pending) {
      std::vector<size_t> rest;
      for (const size_t op : pending) {
        if (op != dropped) rest.push_back(op);
      }
      // Labels count ops from 1, as moments do.
      offer({moment, with(rest), "all but op " + std::to_string(dropped + 1)});
      offer({moment, with({dropped}), "durable and op " + std::to_string(dropped + 1)});
    }
  }
  return states;
}

bool LayOut(const CrashModel& model, const CrashState& state, const std::string& dest,
            const std::string& programDir) {
  const Tree tree = StateTree(model, state);
  // Paths of the model begin with root; dest takes its place, so the state can be run from another
  // folder. Contents that name root are changed in the same way below.
  auto moved = [&](const std::string& path) { return dest + path.substr(model.root.size()); };
  std::error_code error;
  for (const std::string& folder : tree.folders) {
    fs::create_directories(moved(folder), error);
    if (error) return false;
  }
  for (const auto& [path, inode] : tree.files) {
    const std::string target = moved(path);
    if (model.programs.count(inode) > 0) {
      const std::string program = programDir + "/" + fs::path(path).filename().string();
      fs::create_hard_link(program, target, error);
      // A hard link can fail, for instance across file systems; then the program is copied
      // instead.
      if (error) fs::copy_file(program, target, error);
      if (error) return false;
      continue;
    }
    const auto found = tree.contents.find(inode);
    const std::string content =
        Replaced(found == tree.contents.end() ? "" : found->second, model.root, dest);
    {
      // The inner block closes the stream before the time is set below, since bytes flushed
      // afterwards would change the time again.
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      out.write(content.data(), static_cast<std::streamsize>(content.size()));
      if (!out) return false;
    }
    // A file as it was before the run keeps its time: which packet is newer counts.
    const auto original = model.files.find(path);
    // The inode must match as well as the bytes: a file that the run wrote anew and renamed into
    // place counts as new even if its content is the same.
    if (original != model.files.end() && original->second == inode &&
        Replaced(model.contents.at(inode), model.root, dest) == content) {
      const std::string beforeRun = model.before + path.substr(model.root.size());
      const fs::file_time_type written = fs::last_write_time(beforeRun, error);
      if (!error) fs::last_write_time(target, written, error);
      // A time that could not be carried over does not fail the layout.
      error.clear();
    }
  }
  return true;
}

// How many confirmations had been shown by the given moment, so that a caller can compare them
// with the bets found after recovery. A moment beyond the last op counts the whole run.
int ConfirmedBy(const CrashModel& model, size_t moment) {
  int confirmed = 0;
  for (size_t op = 0; op < moment && op < model.ops.size(); ++op) {
    confirmed += model.ops[op].kind == FileOp::kConfirmed;
  }
  return confirmed;
}
