// What the archiver helpers ask of the system, in one small piece per system that the build
// chooses (tool_system_posix.cpp, tool_system_windows.cpp): whole reads and writes of ordinary
// files, a member's file made in place in a folder without going through what stood under its
// name, the replacement of a file by a finished one, times, and the messages of failures.
// Names are UTF-8 (on Windows, turned to UTF-16 at the calls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// An open file (a descriptor, a handle): kNoToolFile when none.
using ToolFile = intptr_t;
constexpr ToolFile kNoToolFile = -1;

enum class ToolError {
  kNone,
  kCannotOpen,    // missing, not allowed, a step of the path missing
  kNotPlainFile,  // a folder, device, named pipe or link where an ordinary file was wanted
  kDiskFull,      // a full disk, a quota or a file size limit
  kOther,
};

// Readies the helper at its start and gives its arguments, the program's name left out, in
// UTF-8 whatever the system's own code page: the output goes out as its bytes (no line ends
// added), and the local time zone is read once rather than for every file's time.
std::vector<std::string> StartTool(int argc, char** argv);

// The system's own words for the last failure of this thread ("No such file or directory");
// empty when none was recorded since ForgetFailure.
std::string LastFailureText();
void ForgetFailure();

// True for a character that separates the folders of a path.
bool SeparatesFolders(char ch);
// A number no other running program has, for names of temporary files.
long ToolProcessNumber();
// The local time of a moment; false when the system cannot say.
bool LocalTimeOf(time_t moment, struct tm& local);

// Opens an ordinary file to read, following a link to one; a named pipe is refused without
// waiting for its other end. Its size and modification time come with it.
struct PlainFileFacts {
  uint64_t size = 0;
  time_t modified = 0;
};
ToolError OpenPlainFile(const std::string& path, ToolFile& file, PlainFileFacts& facts);
// What the name is, without opening it (a link followed): kNone for an ordinary file.
ToolError CheckPlainFile(const std::string& path);
// Reads up to size bytes from the file's position; got is what came (0 at the end).
bool ReadSome(ToolFile file, void* data, size_t size, size_t& got);
// Reads exactly size bytes at the offset; false at the end of the file or on a failure.
bool ReadExactlyAt(ToolFile file, uint64_t offset, void* data, size_t size);
// Writes every byte.
ToolError WriteEveryByte(ToolFile file, const void* data, size_t size);
// Writes every byte at the offset; where the file's own position is afterwards differs between
// systems, so a file written this way is written only this way.
ToolError WriteEveryByteAt(ToolFile file, uint64_t offset, const void* data, size_t size);
// Sets the modification (and access) time.
void SetModified(ToolFile file, time_t moment);
// Closes the file; a failure reported here can be a write that did not reach the disk.
ToolError CloseToolFile(ToolFile file);
// Waits until what was written to the file is on the disk.
ToolError FlushToolFile(ToolFile file);

// A folder held open for the members made in it.
struct ToolFolder {
  intptr_t handle = -1;
  std::string path;
};
bool OpenFolder(const std::string& path, ToolFolder& folder);
// Makes the folder new, for this user alone; false when anything has the name already.
bool MakePrivateFolder(const std::string& path);
void CloseFolder(ToolFolder& folder);
// The bytes the folder's disk can still take for this user; UINT64_MAX when the system cannot
// say.
uint64_t FreeSpaceIn(const ToolFolder& folder);
// Waits until the folder's entries (the names made or renamed in it) are on the disk. Windows
// cannot flush a folder; there every rename is written through instead, and this does nothing.
ToolError FlushFolder(const ToolFolder& folder);
// The same for the folder that holds the path.
ToolError FlushFolderOf(const std::string& path);
// A name this system cannot hold as one file of a folder as it is written (Windows: reserved
// device names, characters it refuses, a trailing dot or blank, names outside ASCII whose
// case it would fold): the end of a refusal ("Is No Windows File Name"), empty when fine.
std::string NameProblemHere(std::string_view name);
// Makes the file for the name (one component, checked) in the folder, to be written and then
// put in place by PlaceInFolder or taken away by DropInFolder. What stands under the name is
// never opened or followed: an old file or link is replaced as an entry of the folder, a folder
// stays and fails the make or the placing.
ToolError MakeInFolder(const ToolFolder& folder, const std::string& name, ToolFile& file);
// Files put under their names whose data may not be on the disk yet: on a system that can say
// when a file's data is on the disk without its name (POSIX), each is held open with its
// write-back started, and a few dozen are waited for together, which lets the disk take them in
// bulk rather than one journal commit each.
struct PlacedFile {
  ToolFile file = kNoToolFile;
  std::string name;
};
struct PlacedFiles {
  std::vector<PlacedFile> waiting;
  std::string failedName;  // the file of the first failure FlushPlaced told
  // False for files that are made again after a power loss anyway: each is closed as it is
  // placed, its data left to the system's own write-back.
  bool durable = true;
};
// Closes the written file and puts it under its name, its data on the disk before the name
// counts: at once, or by FlushPlaced, which PlaceInFolder calls itself when many wait.
ToolError PlaceInFolder(const ToolFolder& folder, const std::string& name, ToolFile file,
                        PlacedFiles& placed);
// Waits until the data of every placed file is on the disk and closes them; the first failure
// is told, every file closed whatever fails. Called before the folder's own flush.
ToolError FlushPlaced(PlacedFiles& placed);
// After a failed write: closes the file and takes away what was made for the name.
void DropInFolder(const ToolFolder& folder, const std::string& name, ToolFile file);

// Makes a new file for a temporary name beside the path, which is what `made` says, never going
// through what stood under a name there (one left by a killed run under the same name is
// removed first as an entry, or another name taken).
ToolError MakeBeside(const std::string& path, const std::string& tag, ToolFile& file,
                     std::string& made);
// Puts the finished file in place of the one named `to`, in one step.
bool ReplaceWith(const std::string& from, const std::string& to);
void RemoveFileNamed(const std::string& path);
