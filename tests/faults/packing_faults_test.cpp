// The upload packet cannot be made or cannot be copied out: the player is told what failed and
// where the packet is, the final screen claims no upload, the exit code is not 0, an older
// packet in the upload directory stays whole, and the next start delivers the bets.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/bet_files.h"
#include "fault_run.h"
#include "platform/file_system.h"
#include "services/failure.h"
#include "services/files.h"
#include "services/screen.h"
#include "support/shell_quote.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

namespace {

int Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

using PackingFaults = FaultRun;

// One case each, so that a fault this machine cannot make shows as a skip of its own.
enum class UploadFault { kRemoved, kReadOnly, kFull, kFileSizeLimit };

class UploadDirectoryThatCannotTakeThePacket : public FaultRun,
                                               public testing::WithParamInterface<UploadFault> {};

TEST_P(UploadDirectoryThatCannotTakeThePacket, IsNamedAndTheNextStartDelivers) {
  if (kOnWindows) GTEST_SKIP() << "permission bits, tmpfs mounts and file size caps are POSIX's";
  ASSERT_TRUE(archiversThere) << "the archiver helpers kvunzip and kvzip are not built";
  const std::string bets = EncodeStraightBets({StoredStraightBet(1, 25)});
  const std::string olderPacket = "an older packet of the same name, not uploaded yet";

  // The cap lets UPLOAD.LST and KVCONFIG.DAT be written but not the archive, which holds
  // two headers of 76 bytes, the names and the directory's end record at least.
  const std::string listFile = Work(2, "STRAIT.007") + "\r\n" + Work(2, "KVCONFIG.DAT") + "\r\n";
  const uint64_t cap = listFile.size() + 8;
  ASSERT_LT(cap, 200u) << "temporary directory name too long for the cap";

  bool mounted = false;
  bool faultInPlace = false;
  const std::string upload = uploadDir;
  auto mountTmpfs = [&](const std::string& options) {
    mounted = Shell("mount -t tmpfs -o " + options + " tmpfs " + ShellQuote(upload)) == 0;
    return mounted;
  };
  const struct {
    const char* what;
    std::function<void()> fault;
    const char* problem;
    bool olderPacketThere;
  } cases[] = {
      {"upload directory removed", [&] { faultInPlace = ::rmdir(upload.c_str()) == 0; },
       "There's A Problem Copying Your Upload Packet", false},
      {"upload directory read-only",
       [&] {
         ::chmod(upload.c_str(), 0555);
         // The permission bits do not stop root: a read-only file system does.
         if (::access(upload.c_str(), W_OK) == 0) mountTmpfs("ro,size=64k");
         faultInPlace = ::access(upload.c_str(), W_OK) != 0;
       },
       "There's A Problem Copying Your Upload Packet", false},
      {"upload directory full",
       [&] {
         // A small file system holding an older packet and a filler up to its last block.
         if (!mountTmpfs("size=64k")) return;
         WriteFileBytes(upload + "/WGR_CFB.UP", olderPacket);
         Shell("dd if=/dev/zero of=" + ShellQuote(upload + "/FILLER") + " bs=4k");
         faultInPlace = !DirectoryWritable(upload);
       },
       "There's A Problem Copying Your Upload Packet", true},
      {"file-size limit while packing", nullptr, "There's A Problem Compressing Your Upload Packet",
       false},
  };
  {
    const auto& c = cases[static_cast<int>(GetParam())];
    SCOPED_TRACE(c.what);
    NewRun();
    ForgetEarlierRuns();
    MakeDirectory(upload);
    for (const FileSize& file : FilesIn(upload)) ::unlink((upload + "/" + file.name).c_str());
    ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_CFB.DWN"), OpenCardPacket()));
    FileSizeCap sizeCap;
    faultInPlace = false;
    AtKeyWait(
        "Place Another Straight Bet?", c.fault ? c.fault : [&] {
          sizeCap.Set(cap);
          faultInPlace = true;
        });
    QueueBetLine();
    QueueAnswer("S", 2);
    QueueStraightBet(1, 1, 25, "N");
    QueueKey(KeyEscape());
    const int exitCode = Run();
    sizeCap.Set(UINT64_MAX);
    std::vector<FileSize> uploadFiles = FilesIn(upload);
    const std::string olderPacketAfter = ReadFileBytes(upload + "/WGR_CFB.UP");
    if (mounted) mounted = Shell("umount " + ShellQuote(upload)) != 0;
    MakeDirectory(upload);
    ::chmod(upload.c_str(), 0755);
    if (!faultInPlace) GTEST_SKIP() << c.what << " cannot be made on this machine";
    EXPECT_EQ(exitCode, kExitPacketNotDelivered);
    // Held on the screen by the pause, before the final screen clears it.
    const std::vector<std::string> held = ScreensShowing(c.problem);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(held[0].find("Press [Any Key] To Continue"), std::string::npos);
    const bool packetBuilt = FileExists(Work(2, "WGR_CFB.UP"));
    if (std::string(c.problem).find("Copying") != std::string::npos) {
      EXPECT_TRUE(packetBuilt);
      EXPECT_NE(held[0].find("It Is Kept As " + Work(2, "WGR_CFB.UP")), std::string::npos);
      // The last screen, which stays after the program ends, names it too.
      EXPECT_NE(ScreenText().find("It Is Kept As " + Work(2, "WGR_CFB.UP")), std::string::npos);
    }
    EXPECT_EQ(ScreenText().find("Upload 'WGR_xxx.UP'"), std::string::npos);
    EXPECT_NE(ScreenText().find("Your Upload Packet Did Not Reach The Upload Directory"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(Work(2, "STRAIT.007")), bets);
    for (const FileSize& file : FilesIn(WorkDir(2))) EXPECT_NE(file.name[0], '.') << file.name;
    for (const FileSize& file : uploadFiles) {
      EXPECT_TRUE(file.name == "WGR_CFB.UP" || file.name == "FILLER") << file.name;
    }
    if (c.olderPacketThere) {
      EXPECT_EQ(olderPacketAfter, olderPacket);
    }

    // The next start, the upload directory mended, delivers the bets before it empties the
    // work directory.
    NewRun();
    QueueKey(KeyEnter());   // the message about the recovered bets
    QueueKey(KeyEscape());  // the menu
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShowing("Are Now In Your Upload Directory").size(), 1u);
    EXPECT_EQ(ZipMember(upload + "/WGR_CFB.UP", "STRAIT.007"), bets);
    // The card is the same, so the bets joined this run's bet file, once.
    EXPECT_EQ(ReadFileBytes(Work(2, "STRAIT.007")), bets);
  }
}

void PrintTo(UploadFault fault, std::ostream* out) { *out << static_cast<int>(fault); }

std::string UploadFaultName(const testing::TestParamInfo<UploadFault>& param) {
  constexpr const char* kNames[] = {"Removed", "ReadOnly", "Full", "FileSizeLimit"};
  return kNames[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(PackingFaults, UploadDirectoryThatCannotTakeThePacket,
                         testing::Values(UploadFault::kRemoved, UploadFault::kReadOnly,
                                         UploadFault::kFull, UploadFault::kFileSizeLimit),
                         UploadFaultName);

TEST_F(PackingFaults, UploadDirectoryNotWritableAtTheStartEndsBeforeAnythingIsEmptied) {
  bool mounted = false;
  ::chmod(uploadDir.c_str(), 0555);
  if (::access(uploadDir.c_str(), W_OK) == 0) {
    mounted = Shell("mount -t tmpfs -o ro,size=64k tmpfs " + ShellQuote(uploadDir)) == 0;
  }
  if (::access(uploadDir.c_str(), W_OK) == 0) GTEST_SKIP() << "no read-only directory here";
  MakeDirectory(WorkDir(1));
  WriteFileBytes(Work(1, "STRAIT.007"), std::string(kStraightBetSize, '\1'));
  ASSERT_TRUE(WriteDownloadPacket(PacketPath("WGR_PFB.DWN"), OpenCardPacket("PRO FOOTBALL")));
  const int exitCode = Run();
  if (mounted) Shell("umount " + ShellQuote(uploadDir));
  ::chmod(uploadDir.c_str(), 0755);
  EXPECT_NE(exitCode, 0);
  EXPECT_NE(ScreenText().find("Cannot Write To Upload Directory..."), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Work(1, "STRAIT.007")), std::string(kStraightBetSize, '\1'));
}

}  // namespace
