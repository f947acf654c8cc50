// What a power loss may leave of an installation, read from a strace -f recording of a run
// in it (the model is told at the top of crash_model.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct FileOp {
  // A file's rename between two folders is two ops, the name made in the target's folder and
  // the one taken from the source's, each durable with its folder; the source's name goes
  // only where the target's is there.
  enum Kind {
    kData,
    kCreate,
    kMkdir,
    kUnlink,
    kRmdir,
    kRename,
    kRenameAdd,
    kRenameRemove,
    kLink,
    kConfirmed
  } kind;
  int inode = 0;        // kData: the file; kCreate, kLink, kRenameAdd, kRenameRemove: its
  std::string path;     // kCreate, kMkdir, kUnlink, kRmdir, kLink; kRename's source
  std::string target;   // kRename's, kRenameAdd's and kRenameRemove's
  std::string content;  // kData: the file's whole content after the op
  std::string line;     // as the recording shows it, shortened
};

struct CrashModel {
  std::string before;  // a copy of the installation as it was before the run
  std::string root;    // the recorded installation's folder, a name as long as before's
  // The installation before the run: folders, and files by inode (the programs have none:
  // they are laid out as links to the built ones).
  std::set<std::string> folders;
  std::map<std::string, int> files;
  std::map<int, std::string> contents;
  std::set<int> programs;
  std::vector<FileOp> ops;
  // durableAt[k]: the first moment (number of ops made) at which op k is durable; SIZE_MAX:
  // never.
  std::vector<size_t> durableAt;
  std::vector<std::string> leftOut;  // calls the model does not follow, with their counts
};

// The model of the run recorded at tracePath in the installation at root, which was a copy of
// before (then named as root is) when the run started; false when it cannot be read.
bool ReadCrashModel(const std::string& before, const std::string& root,
                    const std::string& tracePath, CrashModel& model);

// One state the disk may be in after a power loss once `moment` ops were made: the durable
// ops applied, and of the others those chosen.
struct CrashState {
  size_t moment = 0;
  std::vector<size_t> applied;  // indexes into ops, ascending
  std::string how;              // "durable only", "all but op 12", ...
};

// The states of every moment that the model explores: the durable ops alone, all of them,
// all but one not yet durable, and the durable ones with one more; the same tree once.
std::vector<CrashState> CrashStates(const CrashModel& model, size_t& candidates);

// The state laid out at dest, a folder of the same length of name as the model's root (every
// file's mention of the root is turned into dest, byte for byte); the programs are linked
// from programDir.
bool LayOut(const CrashModel& model, const CrashState& state, const std::string& dest,
            const std::string& programDir);

// How many bets of the run were confirmed (their place-another question was written) by the
// moment.
int ConfirmedBy(const CrashModel& model, size_t moment);
