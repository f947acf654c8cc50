// The upload packet cannot be made or cannot be copied out: the player is told before the
// final screen, and the bets (and the packet, when it was built) stay in the work directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "data/packet_writer.h"
#include "fault_run.h"
#include "platform/headless_console.h"
#include "services/files.h"
#include "services/screen.h"

namespace {

constexpr const char* kProblem = "There's A Problem Compressing Your Upload Packet";

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

using PackingFaults = FaultRun;

TEST_F(PackingFaults, ProblemIsShownAndTheBetsStayInTheWorkDirectory) {
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  StraightBetRecord bet;
  bet.playerNumber = 42;
  bet.game = 1;
  bet.team = 1;
  bet.favoriteTeam = 2;
  bet.spread = 3.5f;
  bet.amount = 25;
  const std::string bets = EncodeStraightBets({bet});

  // The cap lets UPLOAD.LST and KVCONFIG.DAT be written but not the archive, which holds
  // two headers of 76 bytes, the names and the directory's end record at least.
  const std::string listFile = Work(2, "STRAIT.007") + "\r\n" + Work(2, "KVCONFIG.DAT") + "\r\n";
  const rlim_t cap = listFile.size() + 8;
  ASSERT_LT(cap, 200u) << "temporary directory name too long for the cap";

  bool mounted = false;
  bool faultInPlace = false;
  const struct {
    const char* what;
    std::function<void()> fault;
    bool packetBuilt;
  } cases[] = {
      {"upload directory removed", [&] { faultInPlace = ::rmdir(uploadDir.c_str()) == 0; }, true},
      {"upload directory not writable",
       [&] {
         ::chmod(uploadDir.c_str(), 0555);
         // The permission bits do not stop root: a read-only file system does.
         if (::access(uploadDir.c_str(), W_OK) == 0)
           mounted = Shell("mount -t tmpfs -o ro,size=64k tmpfs " + ShellQuote(uploadDir)) == 0;
         faultInPlace = ::access(uploadDir.c_str(), W_OK) != 0;
       },
       true},
      {"file-size limit while packing", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewRun();
    ::mkdir(uploadDir.c_str(), 0755);
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
    FileSizeCap sizeCap;
    faultInPlace = false;
    AtKeyWait("Place Another Straight Bet?", c.fault ? c.fault : [&] {
      sizeCap.Set(cap);
      faultInPlace = true;
    });
    QueueBetLine();
    QueueAnswer("S", 2);
    QueueStraightBet(1, 1, 25, "N");
    QueueKey(KeyEscape());
    EXPECT_EQ(Run(), 0);
    if (mounted) mounted = Shell("umount " + ShellQuote(uploadDir)) != 0;
    ::chmod(uploadDir.c_str(), 0755);
    if (!faultInPlace) {
      std::printf("note: %s could not be made here; case left out\n", c.what);
      continue;
    }
    // Held on the screen by the pause, before the final screen clears it.
    const std::vector<std::string> held = ScreensShowing(kProblem);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(held[0].find("Press [Any Key] To Continue"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Work(2, "STRAIT.007")), bets);
    EXPECT_EQ(FileExists(Work(2, "WGR_CFB.UP")), c.packetBuilt);
    EXPECT_FALSE(FileExists(uploadDir + "/WGR_CFB.UP"));
    for (const FileSize& file : FilesIn(WorkDir(2))) EXPECT_NE(file.name[0], '.') << file.name;
  }
}

}  // namespace
