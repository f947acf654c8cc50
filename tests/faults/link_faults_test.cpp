// Links, folders and named pipes where the program reads and writes its files: the upload
// packet is delivered only to an ordinary file's name, the start refuses a work directory that
// is a link and a lock file that is no file, links left in a work directory are removed and
// never written through, and nothing waits on a pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "fault_run.h"
#include "support/pipe_watch.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

class LinkFaults : public FaultRun {
 protected:
  // The files of the player's that links lead to.
  std::string Outside(std::string_view name) const {
    return temp.Join("outside") + "/" + std::string(name);
  }
  void SetUp() override {
    FaultRun::SetUp();
    ::mkdir(temp.Join("outside").c_str(), 0755);
    WriteFileBytes(Outside("PLAYERS"), "the player's");
  }
  // Everything the links lead to is as it was, and nothing was made where they point to
  // nothing.
  void ExpectOutsideUntouched(const std::vector<std::string>& nowhere) {
    EXPECT_EQ(ReadFileBytes(Outside("PLAYERS")), "the player's");
    for (const std::string& name : nowhere) {
      struct stat info {};
      EXPECT_NE(::lstat(Outside(name).c_str(), &info), 0) << name << " was made";
    }
  }
  // A fresh start of the college football card with nothing of earlier runs left.
  void FreshStart() {
    NewRun();
    std::filesystem::remove_all(uploadDir);
    std::filesystem::remove_all(WorkDir(2));
    ::mkdir(uploadDir.c_str(), 0755);
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  }
  static std::string Bet(int amount) { return EncodeStraightBets({StoredStraightBet(1, amount)}); }
};

// The kind of what has the name, a link not followed; 0 when nothing has it.
mode_t KindOf(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

void QueueOneBetAndLeave(int amount) {
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, amount, "N");
  QueueKey(KeyEscape());
}

TEST_F(LinkFaults, ThePacketIsDeliveredOnlyToTheNameOfAnOrdinaryFile) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string delivered = uploadDir + "/WGR_CFB.UP";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"link to /dev/null", [&] { ::symlink("/dev/null", delivered.c_str()); }},
      {"link to a file of the player's",
       [&] { ::symlink(Outside("PLAYERS").c_str(), delivered.c_str()); }},
      {"link to nothing", [&] { ::symlink(Outside("NOWHERE").c_str(), delivered.c_str()); }},
      {"named pipe", [&] { ::mkfifo(delivered.c_str(), 0600); }},
      {"folder", [&] { ::mkdir(delivered.c_str(), 0755); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStart();
    c.make();
    const mode_t kind = KindOf(delivered);
    {
      PipeWatch watch({delivered});
      QueueOneBetAndLeave(25);
      EXPECT_EQ(Run(), 2);
      EXPECT_FALSE(watch.Fired()) << "the run waited on the pipe";
    }
    EXPECT_EQ(KindOf(delivered), kind);
    ExpectOutsideUntouched({"NOWHERE"});
    EXPECT_EQ(ZipMember(Work(2, "WGR_CFB.UP"), "STRAIT.007"), Bet(25));  // kept
    const std::vector<std::string> told =
        ScreensShowing("'WGR_CFB.UP' In The Upload Directory Is Not An Ordinary File");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("It Is Kept As " + Work(2, "WGR_CFB.UP")), std::string::npos);
    EXPECT_EQ(ScreenText().find("Upload 'WGR_xxx.UP'"), std::string::npos);

    // With the way cleared, the next start delivers the kept bet.
    std::filesystem::remove(delivered);
    NewRun();
    QueueKey(KeyEnter());
    QueueKey(KeyEscape());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ZipMember(delivered, "STRAIT.007"), Bet(25));
  }
}

TEST_F(LinkFaults, ADownloadPacketThatIsNoOrdinaryFileIsRefusedWithoutWaiting) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const struct {
    const char* what;
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"named pipe", "WGR_CFB.DWN", [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }},
      {"named pipe in lower case", "wgr_cfb.dwn",
       [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }},
      {"link to a named pipe", "WGR_CFB.DWN",
       [this](const std::string& at) {
         ::mkfifo(Outside("PIPE").c_str(), 0600);
         ::symlink(Outside("PIPE").c_str(), at.c_str());
       }},
      {"folder", "WGR_CFB.DWN", [](const std::string& at) { ::mkdir(at.c_str(), 0755); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    std::filesystem::remove_all(downloadDir);
    std::filesystem::remove(Outside("PIPE"));
    ::mkdir(downloadDir.c_str(), 0755);
    // Pro football still comes, and the run goes on with it.
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_PFB.DWN"), OpenCardPacket("PRO FOOTBALL")));
    const std::string at = PacketPath(c.name);
    c.make(at);
    {
      PipeWatch watch({at, Outside("PIPE")});
      QueueKey(KeyEnter());
      QueueKey(KeyEscape());
      EXPECT_EQ(Run(), 0);
      EXPECT_FALSE(watch.Fired()) << "the archiver waited on the pipe";
    }
    const std::vector<std::string> told = ScreensShowing("Problem Decompressing 'WGR_CFB.DWN'");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("It Is Not An Ordinary File"), std::string::npos);
    EXPECT_NE(ScreenText().find("No Bets Made"), std::string::npos);
  }
}

TEST_F(LinkFaults, TheStartRefusesALinkedWorkDirectoryAndALockThatIsNoFile) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string lock = temp.Join("KAVEL.LCK");
  const std::string work = WorkDir(2);
  const char* const kLinkedWork = "Work Directory Is A Link...";
  const char* const kBadLock = "Cannot Lock The Program Folder...";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {"work directory linked to a folder of the player's",
       [&] {
         ::mkdir(Outside("FOLDER").c_str(), 0755);
         WriteFileBytes(Outside("FOLDER/KEEP"), "kept");
         ::symlink(Outside("FOLDER").c_str(), work.c_str());
       },
       kLinkedWork},
      {"work directory linked to nothing",
       [&] { ::symlink(Outside("NOWHERE").c_str(), work.c_str()); }, kLinkedWork},
      {"lock linked to nothing", [&] { ::symlink(Outside("NOWHERE").c_str(), lock.c_str()); },
       kBadLock},
      {"lock linked to a file of the player's",
       [&] { ::symlink(Outside("PLAYERS").c_str(), lock.c_str()); }, kBadLock},
      {"lock that is a folder", [&] { ::mkdir(lock.c_str(), 0755); }, kBadLock},
      {"lock that is a named pipe", [&] { ::mkfifo(lock.c_str(), 0600); }, kBadLock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshStart();
    std::filesystem::remove_all(lock);
    std::filesystem::remove_all(Outside("FOLDER"));
    c.make();
    {
      PipeWatch watch({lock});
      EXPECT_EQ(Run(), 1);
      EXPECT_FALSE(watch.Fired()) << "the start waited on the pipe";
    }
    EXPECT_NE(ScreenText().find(c.message), std::string::npos);
    ExpectOutsideUntouched({"NOWHERE", "FOLDER/KAVEL.DAT"});
    if (KindOf(Outside("FOLDER")) != 0) {
      EXPECT_EQ(ReadFileBytes(Outside("FOLDER/KEEP")), "kept");
    }
  }
  std::filesystem::remove_all(lock);
  std::filesystem::remove_all(work);
}

TEST_F(LinkFaults, LinksInTheProgramsFoldersAreRemovedOrRefusedAndNeverWrittenThrough) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const char* const kWritten[] = {"STRAIT.007", "KVCONFIG.DAT", "UNSENT.FLG", "UPLOAD.LST"};
  std::vector<std::string> nowhere;
  for (const char* name : kWritten) nowhere.emplace_back(name);

  // Left there before the start: the emptying removes the links, and the run writes its own
  // files.
  FreshStart();
  ::mkdir(WorkDir(2).c_str(), 0755);
  for (const char* name : kWritten) ::symlink(Outside(name).c_str(), Work(2, name).c_str());
  ::symlink(Outside("PLAYERS").c_str(), Work(2, "OLD.TXT").c_str());
  const std::string probe = uploadDir + "/.tallyroom-probe-" + std::to_string(::getpid());
  ::symlink(Outside("PLAYERS").c_str(), probe.c_str());
  QueueOneBetAndLeave(25);
  EXPECT_EQ(Run(), 0);
  ExpectOutsideUntouched(nowhere);
  EXPECT_EQ(ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007"), Bet(25));
  for (const char* name : {"STRAIT.007", "KVCONFIG.DAT", "UNSENT.FLG", "UPLOAD.LST", "OLD.TXT"}) {
    EXPECT_NE(KindOf(Work(2, name)), S_IFLNK) << name;
  }
  EXPECT_EQ(KindOf(probe), 0u);

  // Planted while the run goes on: what would be written through them is refused, and the bet
  // stays where the next start finds it.
  for (const char* name : kWritten) {
    SCOPED_TRACE(name);
    FreshStart();
    for (const std::string& made : nowhere) std::filesystem::remove(Outside(made));
    AtKeyWait("Place Another Straight Bet?",
              [this, name] { ::symlink(Outside(name).c_str(), Work(2, name).c_str()); });
    QueueBetLine();
    QueueAnswer("S", 2);
    QueueStraightBet(1, 1, 30, "N");
    QueueKey(KeyEscape());
    const int status = Run();
    ExpectOutsideUntouched(nowhere);
    const bool delivered = ZipMember(uploadDir + "/WGR_CFB.UP", "STRAIT.007") == Bet(30);
    const bool kept = ReadFileBytes(Work(2, "STRAIT.007")) == Bet(30) ||
                      ZipMember(Work(2, "WGR_CFB.UP"), "STRAIT.007") == Bet(30);
    EXPECT_TRUE(status == 0 ? delivered : kept) << "exit status " << status;
  }
}

// The bet file cannot be looked at when the run packs (here a link that leads to itself, as a
// failing disk would answer with an error): the end names the failure and what it kept, never
// "No Bets Made", and exits non-zero.
TEST_F(LinkFaults, ABetFileThatCannotBeLookedAtIsNoRunWithoutBets) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
  AtKeyWait("Place Another Straight Bet?", [&] {
    const std::string betFile = Work(2, "STRAIT.007");
    ASSERT_EQ(::unlink(betFile.c_str()), 0);
    ASSERT_EQ(::symlink(betFile.c_str(), betFile.c_str()), 0);
  });
  QueueBetLine();
  QueueAnswer("S", 2);
  QueueStraightBet(1, 1, 25, "N");
  QueueKey(KeyEscape());
  QueueKey(KeyEnter());  // the failure
  EXPECT_NE(Run(), 0);
  const std::string screen = ScreenText();
  EXPECT_EQ(screen.find("No Bets Made"), std::string::npos);
  EXPECT_NE(screen.find("Your Upload Packet Did Not Reach The Upload Directory"),
            std::string::npos);
  EXPECT_NE(screen.find("Your Bets Stay In The Work Directories Until They Reach The Upload"),
            std::string::npos);
  EXPECT_FALSE(ScreensShowing("Error! #").empty());
  EXPECT_TRUE(FilesIn(uploadDir).empty());
}

}  // namespace
