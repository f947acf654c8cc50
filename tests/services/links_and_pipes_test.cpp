// Names that are no ordinary file of ours (a link, even to nothing, a folder, a device, a named
// pipe): the file services never write through them, never wait on them, and take them for
// what they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "services/dos_errors.h"
#include "services/durable_file.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/record_file.h"
#include "services/text_files.h"
#include "support/file_size_cap.h"
#include "support/pipe_watch.h"
#include "support/temp_dir.h"

namespace {

// Takes a std::function so that the lambdas passed in can capture names. The result is 0 if no
// ProgramFailure was thrown; other exceptions pass through.
int FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramFailure& failure) {
    return failure.number;
  }
  return 0;
}

// Listing the folder itself needs a descriptor, which is counted too. Each call has the same extra
// one, so compare two results and don't read one as an exact number.
long OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator());
}

// A folder holding one of each kind of name, and a folder outside that links lead to.
struct Entries {
  TempDir dir;
  TempDir outside;
  std::string Name(const char* name) const { return dir.Join(name); }
  std::string Outside(const char* name) const { return outside.Join(name); }
  Entries() {
    WriteFileBytes(Name("FILE"), "ours");
    WriteFileBytes(Outside("PLAYERS"), "the player's");
    ::mkdir(Name("SUB").c_str(), 0755);
    ::mkfifo(Name("PIPE").c_str(), 0600);
    // NOWHERE is never created, so DANGLING leads to nothing. A write that followed it would
    // create NOWHERE, which ExpectOutsideUntouched would notice.
    const struct {
      const char* link;
      std::string to;
    } links[] = {{"TO-FILE", Outside("PLAYERS")},
                 {"TO-NULL", "/dev/null"},
                 {"DANGLING", Outside("NOWHERE")},
                 {"TO-PIPE", Name("PIPE")},
                 {"TO-SUB", Name("SUB")}};
    // symlink takes the target first and the new name second, and doesn't need the target to
    // exist.
    for (const auto& link : links) ::symlink(link.to.c_str(), Name(link.link).c_str());
  }
  // The files the links lead to are as they were and none was made.
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(ReadFileBytes(Outside("PLAYERS")), "the player's");
    EXPECT_FALSE(NameTaken(Outside("NOWHERE")));
  }
};

TEST(LinksAndPipes, NamesAreTakenForWhatTheyAre) {
  Entries e;
  // Opening a named pipe normally blocks until the other end is opened too, so a wrong open could
  // hang the test. The watch is set up before the first open and asked at the end.
  PipeWatch watch({e.Name("PIPE")});
  const struct {
    const char* name;
    // The kind of the name itself, so a link is kLink whatever it leads to.
    EntryKind kind;
    bool fileExists;  // read through a link to an ordinary file, as the player may keep one
  } cases[] = {
      {"FILE", EntryKind::kOrdinaryFile, true}, {"TO-FILE", EntryKind::kLink, true},
      {"TO-NULL", EntryKind::kLink, false},     {"DANGLING", EntryKind::kLink, false},
      {"PIPE", EntryKind::kOther, false},       {"TO-PIPE", EntryKind::kLink, false},
      {"SUB", EntryKind::kDirectory, false},    {"TO-SUB", EntryKind::kLink, false},
      {"MISSING", EntryKind::kNone, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = e.Name(c.name);
    EXPECT_EQ(EntryKindOf(name), c.kind);
    EXPECT_EQ(NameTaken(name), c.kind != EntryKind::kNone);
    // A missing name counts as free and passes here along with an ordinary file; links, folders
    // and pipes don't.
    EXPECT_EQ(OrdinaryFileOrFree(name),
              c.kind == EntryKind::kNone || c.kind == EntryKind::kOrdinaryFile);
    EXPECT_EQ(FileExists(name), c.fileExists);
    DataFile file;
    EXPECT_EQ(OpenDataFile(file, name, false), c.fileExists);
    // Stricter than the open above: TO-FILE opens with false but not with true. MISSING fails both
    // ways, so neither form creates the file.
    EXPECT_EQ(OpenDataFile(file, name, true), c.kind == EntryKind::kOrdinaryFile);  // no link
  }
  // Reading a pipe as a whole file gives nothing and must return at once.
  EXPECT_TRUE(ReadWholeFile(e.Name("PIPE")).empty());
  EXPECT_FALSE(watch.Fired()) << "an open waited on the pipe";
}

TEST(LinksAndPipes, NothingIsWrittenThroughOrIntoWhatIsNoOrdinaryFile) {
  Entries e;
  PipeWatch watch({e.Name("PIPE")});
  const struct {
    const char* what;
    std::function<void(const std::string&)> write;
  } writers[] = {
      {"whole file", [](const std::string& name) { WriteWholeFile(name, "bets"); }},
      {"text lines", [](const std::string& name) { WriteTextLines(name, {"PRO FOOTBALL"}); }},
      {"appended line", [](const std::string& name) { AppendTextLine(name, "/w/STRAIT.007"); }},
      {"record",
       [](const std::string& name) {
         DataFile file;
         OpenOrCreateDataFile(file, name);
         WriteRecord(file, 4, 1, {1, 2, 3, 4});
       }},
  };
  // FILE is left out because it is the one existing name that may be written, and it serves as the
  // source of the copies below.
  const char* const obstacles[] = {"TO-FILE", "TO-NULL", "DANGLING", "PIPE",
                                   "TO-PIPE", "SUB",     "TO-SUB"};
  for (const char* obstacle : obstacles) {
    SCOPED_TRACE(obstacle);
    const std::string name = e.Name(obstacle);
    // Taken before the writers run, so a link replaced by an ordinary file would show as a changed
    // kind even with its target untouched.
    const EntryKind before = EntryKindOf(name);
    // The four writers try the same name in turn, which works because a refusal leaves the
    // obstacle in place for the next one.
    for (const auto& writer : writers) {
      EXPECT_EQ(FailureOf([&] { writer.write(name); }), kFailBadFileMode) << writer.what;
    }
    // A copy is refused and leaves the name as it is (it would replace an ordinary file).
    EXPECT_EQ(CopyFile(e.Name("FILE"), name), kDosAccessDenied);
    EXPECT_EQ(EntryKindOf(name), before);
    e.ExpectOutsideUntouched();
  }
  EXPECT_FALSE(watch.Fired()) << "an open waited on the pipe";
}

TEST(LinksAndPipes, TheWritableProbeIsMadeNewAndNeverFollowsAPlantedLink) {
  Entries e;
  // Must spell the name that DirectoryWritable uses for its probe, process id included. If the two
  // drift apart, the planted link stays and the NameTaken check below fails.
  const std::string probe = e.dir.Join(".tallyroom-probe-" + std::to_string(::getpid()));
  // One target exists and one doesn't: following the link would change PLAYERS in the first round
  // or create NOWHERE in the second.
  for (const std::string& to : {e.Outside("PLAYERS"), e.Outside("NOWHERE")}) {
    SCOPED_TRACE(to);
    // The second round can plant its link only because the first call freed the name.
    ASSERT_EQ(::symlink(to.c_str(), probe.c_str()), 0);
    EXPECT_TRUE(DirectoryWritable(e.dir.path));
    EXPECT_FALSE(NameTaken(probe));
    e.ExpectOutsideUntouched();
  }
}

TEST(LinksAndPipes, FindFirstTakesALinkForAnOrdinaryFileAndNeverFollowsIt) {
  Entries e;
  auto found = [&](int mask) {
    std::vector<std::string> names;
    SearchBuffer search;
    for (int code = FindFirst(search, e.Name("*.*"), mask); code == 0; code = FindNext(search))
      names.push_back(FoundName(search));
    return names;
  };
  using Names = std::vector<std::string>;
  // Sorted by name. TO-SUB and TO-PIPE are listed even with mask 0, as a link counts as a file
  // whatever it leads to, while SUB and PIPE themselves need a mask bit.
  const Names ordinary = {"DANGLING", "FILE", "TO-FILE", "TO-NULL", "TO-PIPE", "TO-SUB"};
  EXPECT_EQ(found(0), ordinary);
  EXPECT_EQ(found(kAttrSystem),
            (Names{"DANGLING", "FILE", "PIPE", "TO-FILE", "TO-NULL", "TO-PIPE", "TO-SUB"}));
  EXPECT_EQ(found(kAttrDirectory),
            (Names{"DANGLING", "FILE", "SUB", "TO-FILE", "TO-NULL", "TO-PIPE", "TO-SUB"}));
  // Emptying the folder by what the search finds removes the links, never what they lead to.
  WriteFileBytes(e.Name("SUB/INNER"), "kept");
  // Deleting TO-SUB must remove just the link, so SUB/INNER is read again below. PIPE was not in
  // the list and has to remain.
  for (const std::string& name : ordinary) EXPECT_EQ(DeleteFile(e.dir.Join(name)), 0) << name;
  EXPECT_TRUE(found(0).empty());
  EXPECT_EQ(ReadFileBytes(e.Name("SUB/INNER")), "kept");
  EXPECT_EQ(EntryKindOf(e.Name("PIPE")), EntryKind::kOther);
  e.ExpectOutsideUntouched();
}

TEST(LinksAndPipes, TheLockIsAnOrdinaryFileThatOneProgramHolds) {
  Entries e;
  PipeWatch watch({e.Name("PIPE")});
  const std::string heldElsewhere = e.Name("HELD");
  // A flock lock belongs to the open file, not to the process, so this separate open conflicts
  // with the service's own and can play the part of another program.
  const int other = ::open(heldElsewhere.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  // LOCK_NB makes the call fail at once instead of waiting if the lock can't be had.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const struct {
    std::string name;
    int code;
  } cases[] = {
      {e.Name("NEW.LCK"), 0},
      {e.Name("NEW.LCK"), 0},  // held already
      {e.Name("FILE"), 0},
      {heldElsewhere, kDosLockViolation},
      {e.Name("TO-FILE"), kDosAccessDenied},
      {e.Name("DANGLING"), kDosAccessDenied},
      {e.Name("SUB"), kDosAccessDenied},
      {e.Name("PIPE"), kDosAccessDenied},
      {e.Name("TO-NULL"), kDosAccessDenied},
  };
  // The order of the cases matters: the second NEW.LCK relies on the lock taken by the first. The
  // other descriptor is closed only afterwards, since closing it gives up the lock on HELD.
  for (const auto& c : cases) EXPECT_EQ(LockForThisRun(c.name), c.code) << c.name;
  ::close(other);
  EXPECT_TRUE(OrdinaryFileOrFree(e.Name("NEW.LCK")));
  e.ExpectOutsideUntouched();
  EXPECT_FALSE(watch.Fired()) << "an open waited on the pipe";
}

// However an open, copy or write is refused or fails, no descriptor stays open behind it: a long
// run would otherwise run out of them.
TEST(LinksAndPipes, NoRefusalOrFailureLeavesADescriptorOpen) {
  Entries e;
  PipeWatch watch({e.Name("PIPE")});
  // Counted after the entries and the watch are set up, so descriptors they may hold are part of
  // the baseline.
  const long before = OpenDescriptors();
  const char* const obstacles[] = {"TO-FILE", "TO-NULL", "DANGLING", "PIPE",
                                   "TO-PIPE", "SUB",     "TO-SUB",   "NO/NAME"};
  for (const char* obstacle : obstacles) {
    const std::string name = e.Name(obstacle);
    EXPECT_NE(CopyFile(e.Name("FILE"), name), 0);
    // The result is dropped here and in the calls below, since whether they succeed doesn't
    // matter, only what they leave open.
    CopyFile(name, e.Name("COPY"));
    FileExists(name);
    FailureOf([&] { ReadTextLines(name); });
    FailureOf([&] { WriteTextLines(name, {"PRO FOOTBALL"}); });
    LockForThisRun(name);
    // Checked in every round, so a leak is reported with the name that caused it.
    EXPECT_EQ(OpenDescriptors(), before) << obstacle;
  }
  EXPECT_EQ(CopyFile(e.Name("FILE"), e.Name("FILE")), kDosSharingViolation);
  {
    FileSizeCap full;
    // One byte is less than the four of "ours" and "bets", so these calls fail while writing and
    // not by refusing a name, which is a different way out for a descriptor to be lost on.
    full.Set(1);
    EXPECT_NE(CopyFile(e.Name("FILE"), e.Name("FULL")), 0);
    EXPECT_NE(ReplaceFileDurably(e.Name("FULL"), "bets"), 0);
    EXPECT_EQ(FailureOf([&] { WriteWholeFile(e.Name("FULL"), "bets"); }), kFailDiskFull);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_FALSE(watch.Fired()) << "an open waited on the pipe";
}

}  // namespace
