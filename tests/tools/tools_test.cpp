#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/files.h"
#include "support/shell_quote.h"
#include "support/temp_dir.h"
#include "support/zip_bytes.h"
#include "testing/packet_writer.h"
#include "tool_command.h"

namespace {

// The command's exit code; its output goes to the file.
int RunShell(const std::string& command, const std::string& output = "/dev/null") {
  const int status = std::system((command + " > " + ShellQuote(output) + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  SearchBuffer search;
  for (int rc = FindFirst(search, JoinPath(dir, "*.*"), kAttrHidden); rc == 0;
       rc = FindNext(search))
    names.push_back(FoundName(search));
  return names;
}

// Builds an archive with Python's zipfile from members given as (name, text, kind) where
// kind is "file", "stored" (not deflated), "link", "big" (65 MiB of zeros, deflated), "bzip2",
// "folder" (a folder entry's mode), "encrypted" (the encryption flag set), "bomb" (1 MiB of
// zeros that says it is 2 GiB in both headers) or "shared" (1 MiB of zeros whose data 2,000
// more entries of the directory share, as a bomb of overlapping members does).
const char* kMakeZip = R"(
import sys, zipfile, stat
out = sys.argv[1]
encrypted, bombs, shared = [], [], []
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for spec in sys.argv[2:]:
        name, text, kind = spec.split('|')
        info = zipfile.ZipInfo(name)
        info.compress_type = zipfile.ZIP_DEFLATED
        if kind == 'stored':
            info.compress_type = zipfile.ZIP_STORED
        if kind == 'link':
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
        if kind == 'big':
            text = '\0' * (65 * 1024 * 1024)
        if kind == 'bzip2':
            info.compress_type = zipfile.ZIP_BZIP2
        if kind == 'folder':
            info.external_attr = (stat.S_IFDIR | 0o755) << 16
        if kind in ('bomb', 'shared'):
            text = '\0' * (1 << 20)
        z.writestr(info, text)
        if kind == 'encrypted':
            encrypted.append(info)
        if kind == 'bomb':
            bombs.append(info)
        if kind == 'shared':
            shared.append(info)
def entry_of(data, name):  # where the member's directory entry starts, and its length
    at = data.find(b'PK\x01\x02')
    while True:
        sizes = [int.from_bytes(data[at + f:at + f + 2], 'little') for f in (28, 30, 32)]
        if data[at + 46:at + 46 + sizes[0]] == name:
            return at, 46 + sum(sizes)
        at += 46 + sum(sizes)
data = bytearray(open(out, 'rb').read())
for info in bombs:  # 2 GiB said in the local header and in the directory
    data[info.header_offset + 22:info.header_offset + 26] = (1 << 31).to_bytes(4, 'little')
    at, _ = entry_of(data, info.filename.encode())
    data[at + 24:at + 28] = (1 << 31).to_bytes(4, 'little')
for info in shared:  # the directory's entry again and again, each with a name of its own
    name = info.filename.encode()
    at, length = entry_of(data, name)
    end = data.find(b'PK\x05\x06')
    entry = data[at:at + length]
    copies = b''.join(entry.replace(name, b'%0*d' % (len(name), i)) for i in range(2000))
    tail = data[end:]
    count = int.from_bytes(tail[8:10], 'little') + 2000
    tail[8:10] = tail[10:12] = count.to_bytes(2, 'little')
    size = int.from_bytes(tail[12:16], 'little') + len(copies)
    tail[12:16] = size.to_bytes(4, 'little')
    data = data[:end] + copies + tail
open(out, 'wb').write(data)
# An encrypted member: the flag set in both headers (the data itself does not matter).
if encrypted:
    data = bytearray(open(out, 'rb').read())
    for info in encrypted:
        data[info.header_offset + 6] |= 1
        at = data.find(b'PK\x01\x02')
        while at >= 0:
            name_length = int.from_bytes(data[at + 28:at + 30], 'little')
            if data[at + 46:at + 46 + name_length] == info.filename.encode():
                data[at + 8] |= 1
            at = data.find(b'PK\x01\x02', at + 4)
    open(out, 'wb').write(data)
)";

class ToolsTest : public ::testing::Test {
 protected:
  ToolsTest() {
    WriteFileBytes(tmp.Join("makezip.py"), kMakeZip);
    MakeDir(out);
  }
  std::string MakeZip(const std::string& name, const std::vector<std::string>& specs) {
    std::string command =
        "python3 " + ShellQuote(tmp.Join("makezip.py")) + " " + ShellQuote(tmp.Join(name));
    for (const std::string& spec : specs) command += " " + ShellQuote(spec);
    EXPECT_EQ(RunShell(command), 0) << command;
    return tmp.Join(name);
  }
  int Unzip(const std::string& archive) {
    return RunShell(ToolCommand("kvunzip") + " -o " + ShellQuote(archive) + " " + ShellQuote(out));
  }

  TempDir tmp;
  std::string out = tmp.Join("WGR_PFB");
};

TEST_F(ToolsTest, UnpacksAnInfoZipPacketInUpperCaseReplacingOldFiles) {
  MakeDir(tmp.Join("src"));
  WriteFileBytes(tmp.Join("src/kavel.dat"), "PRO FOOTBALL\r\n");
  std::string card;
  for (int i = 0; i < 5000; ++i) card += static_cast<char>(i * 7 % 251);
  WriteFileBytes(tmp.Join("src/Card.007"), card);
  WriteFileBytes(tmp.Join("WGR_PFB/KAVEL.DAT"), "old contents");
  ASSERT_EQ(RunShell("cd " + ShellQuote(tmp.Join("src")) +
                     " && zip -q -9 ../packet.dwn kavel.dat Card.007"),
            0);
  const std::string command =
      ToolCommand("kvunzip") + " -o " + ShellQuote(tmp.Join("packet.dwn")) + " " + ShellQuote(out);
  const std::string listing = tmp.Join("listing.txt");
  ASSERT_EQ(RunShell(command, listing), 0);
  EXPECT_NE(ReadFileBytes(listing).find("  Extracting: KAVEL.DAT\n"), std::string::npos);  // stored
  EXPECT_NE(ReadFileBytes(listing).find("  Inflating: CARD.007\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(tmp.Join("WGR_PFB/KAVEL.DAT")), "PRO FOOTBALL\r\n");
  EXPECT_EQ(ReadFileBytes(tmp.Join("WGR_PFB/CARD.007")), card);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"CARD.007", "KAVEL.DAT"}));
}

// Every name is checked before anything is written: a refused packet leaves the folder as it was.
TEST_F(ToolsTest, RefusesHostileNamesAndMembersBeforeWritingAnything) {
  const std::string absolute = tmp.Join("abs.txt");
  std::vector<std::string> goodFirst;
  for (int i = 0; i < 39; ++i) goodFirst.push_back("M" + std::to_string(i) + ".DAT|fine|file");
  const auto after = [&](std::vector<std::string> specs) {
    specs.insert(specs.begin(), goodFirst.begin(), goodFirst.end());
    return specs;
  };
  const struct {
    const char* what;
    std::vector<std::string> specs;
  } cases[] = {
      {"parent", after({"../x|evil|file"})},
      {"parent inside a folder", after({"WGR_PFB/../../x|evil|file"})},
      {"absolute", after({absolute + "|evil|file"})},
      {"backslash parent", after({"..\\x|evil|file"})},
      {"drive letter", after({"C:\\x|evil|file"})},
      {"last component empty", after({"WGR_PFB/|data|file"})},
      {"last component dot", after({"WGR_PFB/.|data|file"})},
      {"control character", after({"KAVEL\x01.DAT|data|file"})},
      {"300-character name", after({std::string(300, 'N') + "|data|file"})},
      {"twins by case", after({"KAVEL.DAT|one|file", "kavel.dat|two|file"})},
      {"twins from two folders", after({"A/CARD.007|one|file", "B/card.007|two|file"})},
      {"symbolic link", after({"LINK|/etc/passwd|link"})},
      {"folder without a slash", after({"SUB|x|folder"})},
      {"encrypted", after({"SECRET.DAT|data|encrypted"})},
      {"unknown method", after({"BZ.DAT|data|bzip2"})},
      {"a bomb by its own ratio", after({"BOMB.DAT||bomb"})},
      {"a bomb of members sharing their data", after({"SHARED.DAT||shared"})},
  };
  WriteFileBytes(JoinPath(out, "KAVEL.DAT"), "old contents");
  for (const auto& c : cases) {
    EXPECT_NE(Unzip(MakeZip("bad.zip", c.specs)), 0) << c.what;
    EXPECT_EQ(Names(out), std::vector<std::string>{"KAVEL.DAT"}) << c.what;
    EXPECT_EQ(ReadFileBytes(JoinPath(out, "KAVEL.DAT")), "old contents") << c.what;
    EXPECT_FALSE(FileExists(tmp.Join("x"))) << c.what;
    EXPECT_FALSE(FileExists(absolute)) << c.what;
  }
}

// Names that Windows cannot hold as one file as they are written: a device, a drive or stream
// colon, a wildcard, a trailing dot or blank that it drops, letters beyond ASCII whose case it
// folds. The Windows helper refuses the packet before writing anything; on Linux each is a file.
TEST_F(ToolsTest, RefusesNamesWindowsCannotHoldOnWindowsOnly) {
  const struct {
    std::string member;
    std::string file;  // what it becomes on Linux
  } cases[] = {
      {"con", "CON"},
      {"Nul.txt", "NUL.TXT"},
      {"LPT1.DAT", "LPT1.DAT"},
      {"KAVEL.DAT:SIDE", "KAVEL.DAT:SIDE"},
      {"WHAT?.DAT", "WHAT?.DAT"},
      {"KAVEL.DAT.", "KAVEL.DAT."},
      {"KAVEL.DAT ", "KAVEL.DAT "},
      {"caf\xC3\xA9.dat", "CAF\xC3\xA9.DAT"},
  };
  for (const auto& c : cases) {
    for (const std::string& name : Names(out)) DeleteFile(JoinPath(out, name));
    WriteFileBytes(JoinPath(out, "KAVEL.DAT"), "old contents");
    const int status = Unzip(MakeZip("name.zip", {"M1.DAT|fine|file", c.member + "|x|file"}));
    if (ToolsAreWindows()) {
      EXPECT_NE(status, 0) << c.member;
      EXPECT_EQ(Names(out), std::vector<std::string>{"KAVEL.DAT"}) << c.member;
      EXPECT_EQ(ReadFileBytes(JoinPath(out, "KAVEL.DAT")), "old contents") << c.member;
    } else {
      EXPECT_EQ(status, 0) << c.member;
      EXPECT_EQ(ReadFileBytes(JoinPath(out, c.file)), "x") << c.member;
    }
  }
}

TEST_F(ToolsTest, StoresMembersOfFoldersFlatAndPassesOverFolderEntries) {
  const std::string archive = MakeZip(
      "folders.zip", {"WGR_PFB/||folder", "WGR_PFB/kavel.dat|pro|file",
                      "WGR_PFB/DEEP/CARD.007|card|stored", "a..b|dots|file", "EMPTY.DAT||file"});
  ASSERT_EQ(Unzip(archive), 0);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"A..B", "CARD.007", "EMPTY.DAT", "KAVEL.DAT"}));
  EXPECT_EQ(ReadFileBytes(JoinPath(out, "KAVEL.DAT")), "pro");
  EXPECT_EQ(ReadFileBytes(JoinPath(out, "CARD.007")), "card");
  EXPECT_EQ(ReadFileBytes(JoinPath(out, "EMPTY.DAT")), "");
}

// A link or a folder already standing under a member's name is never followed.
TEST_F(ToolsTest, ReplacesALinkInTheFolderWithoutFollowingIt) {
  const std::string outside = tmp.Join("outside.txt");
  WriteFileBytes(outside, "keep me");
  ASSERT_EQ(::symlink(outside.c_str(), JoinPath(out, "KAVEL.DAT").c_str()), 0);
  ASSERT_EQ(Unzip(MakeZip("good.zip", {"KAVEL.DAT|new|file"})), 0);
  EXPECT_EQ(ReadFileBytes(outside), "keep me");
  struct stat st {};
  ASSERT_EQ(::lstat(JoinPath(out, "KAVEL.DAT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFileBytes(JoinPath(out, "KAVEL.DAT")), "new");

  MakeDir(JoinPath(out, "CARD.007"));
  EXPECT_NE(Unzip(MakeZip("dir.zip", {"CARD.007|card|file"})), 0);
  ASSERT_EQ(::lstat(JoinPath(out, "CARD.007").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// With -n the folder is made new for the user alone; a name already taken, by a folder or a
// link to one, is refused before anything is written, and what it leads to stays as it was.
TEST_F(ToolsTest, MakesItsFolderNewAndPrivateOrRefusesATakenName) {
  const std::string archive = MakeZip("good.zip", {"KAVEL.DAT|new|file"});
  const auto unzipNew = [&](const std::string& folder) {
    return RunShell(ToolCommand("kvunzip") + " -o -n " + ShellQuote(archive) + " " +
                    ShellQuote(folder));
  };
  const std::string made = tmp.Join("WGR_CFB.NEW");
  ASSERT_EQ(unzipNew(made), 0);
  EXPECT_EQ(ReadFileBytes(JoinPath(made, "KAVEL.DAT")), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(made.c_str(), &st), 0);
  // Windows makes it private by its access list, which this side cannot read.
  if (!ToolsAreWindows()) {
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }

  EXPECT_NE(unzipNew(out), 0);  // made by the fixture
  EXPECT_TRUE(Names(out).empty());
  const std::string linked = tmp.Join("WGR_PBB.NEW");
  ASSERT_EQ(::symlink(out.c_str(), linked.c_str()), 0);
  EXPECT_NE(unzipNew(linked), 0);
  EXPECT_TRUE(Names(out).empty());
}

TEST_F(ToolsTest, RefusesDamagedArchives) {
  const std::string good = MakeZip("good.zip", {"KAVEL.DAT|" + std::string(200, 'k') + "|stored"});
  std::string bytes = ReadFileBytes(good);
  ASSERT_EQ(Unzip(good), 0);
  // Change a byte of the stored data: the CRC no longer matches.
  std::string badCrc = bytes;
  ASSERT_EQ(badCrc.substr(30 + 9, 3), "kkk");
  badCrc[30 + 9 + 100] = 'K';
  WriteFileBytes(tmp.Join("crc.zip"), badCrc);
  WriteFileBytes(tmp.Join("cut.zip"), bytes.substr(0, bytes.size() / 2));
  WriteFileBytes(tmp.Join("junk.zip"), "this is not an archive");
  ASSERT_EQ(::mkfifo(tmp.Join("pipe.zip").c_str(), 0644), 0);  // refused, never waited on
  for (const char* name : {"crc.zip", "cut.zip", "junk.zip", "missing.zip", "pipe.zip"}) {
    DeleteFile(JoinPath(out, "KAVEL.DAT"));
    EXPECT_NE(Unzip(tmp.Join(name)), 0) << name;
    EXPECT_TRUE(Names(out).empty()) << name;  // no half file either
  }
}

// The end record is the one whose comment reaches the end of the file, wherever bytes that look
// like one stand in the comment; its member count must describe the whole directory.
TEST_F(ToolsTest, ReadsTheDirectoryTheRealEndRecordDescribes) {
  std::vector<PacketMember> members;
  for (int i = 0; i < 39; ++i)
    members.push_back({"M" + std::to_string(i) + ".DAT", "member " + std::to_string(i)});
  ASSERT_TRUE(WriteZipArchive(tmp.Join("base.zip"), members));
  const std::string base = ReadFileBytes(tmp.Join("base.zip"));
  const size_t end = ZipEndRecord(base);
  const auto counting = [&](uint32_t count) {
    std::string zip = base;
    SetZipField(zip, end + 8, 2, count);
    SetZipField(zip, end + 10, 2, count);
    return zip;
  };
  std::string cutComment = base;
  SetZipField(cutComment, end + 20, 2, 100);
  const std::string emptyArchiveEnd = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  const struct {
    const char* what;
    std::string archive;
    bool read;
  } cases[] = {
      {"a comment of 65,535 bytes", WithZipComment(base, std::string(65535, 'c')), true},
      {"an empty archive's end record inside the comment",
       WithZipComment(base, "see " + emptyArchiveEnd + " here"), true},
      {"the comment cut short", cutComment, true},
      {"bytes after the comment", WithZipComment(base, "note") + "more", true},
      {"an end record counting 5 of 39 members", counting(5), false},
      {"an end record counting 40 of 39 members", counting(40), false},
      {"bytes before the archive", "JUNK" + base, false},
  };
  for (const auto& c : cases) {
    for (const std::string& name : Names(out)) DeleteFile(JoinPath(out, name));
    WriteFileBytes(tmp.Join("case.zip"), c.archive);
    EXPECT_EQ(Unzip(tmp.Join("case.zip")) == 0, c.read) << c.what;
    EXPECT_EQ(Names(out).size(), c.read ? 39u : 0u) << c.what;
    if (c.read) {
      EXPECT_EQ(ReadFileBytes(JoinPath(out, "M38.DAT")), "member 38") << c.what;
    }
  }
}

// The archive is read a member at a time: 48 MiB of stored members unpack within 32 MiB of
// address space, which a mapping of the whole archive would exceed. (The sanitizers reserve far
// more than that for themselves.)
TEST_F(ToolsTest, UnpacksAnArchiveLargerThanItsMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#else
  ASSERT_EQ(
      RunShell(
          "python3 -c " +
          ShellQuote("import sys, zipfile, random\n"
                     "r = random.Random(7)\n"
                     "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                     "    for i in range(48): z.writestr('M%d.DAT' % i, r.randbytes(1 << 20))") +
          " " + ShellQuote(tmp.Join("large.zip"))),
      0);
  EXPECT_EQ(RunShell("ulimit -v 32768; " + ToolCommand("kvunzip") + " -o " +
                     ShellQuote(tmp.Join("large.zip")) + " " + ShellQuote(out)),
            0);
  EXPECT_EQ(Names(out).size(), 48u);
#endif
}

// Members wait for their flush a few dozen at a time: many more than that unpack whole under a
// tight descriptor limit, each with its own bytes.
TEST_F(ToolsTest, UnpacksManyMoreMembersThanItHoldsOpen) {
  ASSERT_EQ(
      RunShell("python3 -c " +
               ShellQuote("import sys, zipfile\n"
                          "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                          "    for i in range(300): z.writestr('M%03d.DAT' % i, 'member %d' % i)") +
               " " + ShellQuote(tmp.Join("many.zip"))),
      0);
  EXPECT_EQ(RunShell("ulimit -n 100; " + ToolCommand("kvunzip") + " -o " +
                     ShellQuote(tmp.Join("many.zip")) + " " + ShellQuote(out)),
            0);
  ASSERT_EQ(Names(out).size(), 300u);
  for (const int i : {0, 63, 64, 65, 128, 299}) {
    char name[16];
    std::snprintf(name, sizeof name, "M%03d.DAT", i);
    EXPECT_EQ(ReadFileBytes(out + "/" + name), "member " + std::to_string(i)) << name;
  }
}

// An archive of many files is packed ahead on several cores: the members keep the list's
// order and their bytes, a file too large to pack ahead (1.5 MiB) and an incompressible one
// (stored) among them, and the archive is the same as when each file is packed alone.
TEST_F(ToolsTest, KvzipPacksManyFilesInTheirOrderAsOneByOne) {
  MakeDir(tmp.Join("many"));
  std::string list;
  std::string expected;
  uint32_t noise = 7;
  for (int i = 0; i < 90; ++i) {
    const std::string name = "F" + std::to_string(i) + ".DAT";
    std::string bytes = "file " + std::to_string(i) + "\r\n" + std::string(i * 97 % 5000, 'x');
    if (i == 40) bytes += std::string(1536 * 1024, 'y');
    if (i == 41) {
      for (int k = 0; k < 200000; ++k)
        bytes += static_cast<char>((noise = noise * 1103515245 + 12345) >> 24);
    }
    WriteFileBytes(tmp.Join("many/" + name), bytes);
    list += tmp.Join("many/" + name) + "\r\n";
    expected += name + " " + std::to_string(bytes.size()) + "\n";
  }
  WriteFileBytes(tmp.Join("MANY.LST"), list);
  const auto pack = [&](const std::string& archive, const std::string& listFile) {
    return RunShell(ToolCommand("kvzip") + " " + ShellQuote(archive) + " " +
                    ShellQuote("@" + listFile));
  };
  ASSERT_EQ(pack(tmp.Join("MANY.ZIP"), tmp.Join("MANY.LST")), 0);
  const std::string listing = tmp.Join("many.txt");
  ASSERT_EQ(RunShell("python3 -c " +
                         ShellQuote("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "assert z.testzip() is None\n"
                                    "for i in z.infolist(): print(i.filename, i.file_size)") +
                         " " + ShellQuote(tmp.Join("MANY.ZIP")),
                     listing),
            0);
  EXPECT_EQ(ReadFileBytes(listing), expected);
  // The same files in lists too short to be packed ahead give the same members' bytes.
  const std::string zipBytes = ReadFileBytes(tmp.Join("MANY.ZIP"));
  std::string one;
  for (int i : {0, 40, 41, 89}) {
    WriteFileBytes(tmp.Join("ONE.LST"), tmp.Join("many/F" + std::to_string(i) + ".DAT") + "\r\n");
    ASSERT_EQ(pack(tmp.Join("ONE.ZIP"), tmp.Join("ONE.LST")), 0);
    const std::string single = ReadFileBytes(tmp.Join("ONE.ZIP"));
    // The member's local header and data stand before the central directory of one member.
    const size_t central = single.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    EXPECT_NE(zipBytes.find(single.substr(0, central)), std::string::npos) << "member " << i;
  }
}

TEST_F(ToolsTest, KvzipPacksTheListedFilesWithoutFolders) {
  MakeDir(tmp.Join("a"));
  MakeDir(tmp.Join("b"));
  WriteFileBytes(tmp.Join("a/STRAIT.007"), std::string(400, 's'));
  WriteFileBytes(tmp.Join("b/KVCONFIG.DAT"), "PRO FOOTBALL\r\nY\r\n7\r\n");
  WriteFileBytes(tmp.Join("UPLOAD.LST"),
                 tmp.Join("a/STRAIT.007") + "\r\n" + tmp.Join("b/KVCONFIG.DAT") + "\r\n");
  const std::string archive = tmp.Join("WGR_PFB.UP");
  WriteFileBytes(archive, "an old packet");
  const std::string kvzip = ToolCommand("kvzip") + " " + ShellQuote(archive) + " " +
                            ShellQuote("@" + tmp.Join("UPLOAD.LST"));
  ASSERT_EQ(RunShell(kvzip), 0);
  const std::string listing = tmp.Join("names.txt");
  ASSERT_EQ(
      RunShell(
          "python3 -c " +
              ShellQuote("import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "assert z.testzip() is None\n"
                         "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size)") +
              " " + ShellQuote(archive),
          listing),
      0);
  EXPECT_EQ(ReadFileBytes(listing), "STRAIT.007 8 400\nKVCONFIG.DAT 8 20\n");
  for (const std::string& name : Names(tmp.path))  // no temporary file left beside the archive
    EXPECT_NE(name[0], '.') << name;

  // A missing listed file fails and keeps the old archive as it was.
  WriteFileBytes(tmp.Join("UPLOAD.LST"),
                 tmp.Join("a/STRAIT.007") + "\r\n" + tmp.Join("a/MISSING.007") + "\r\n");
  const std::string before = ReadFileBytes(archive);
  EXPECT_NE(RunShell(kvzip), 0);
  EXPECT_EQ(ReadFileBytes(archive), before);
  EXPECT_NE(RunShell(ToolCommand("kvzip") + " " + ShellQuote(tmp.Join("no/such/dir.up")) + " " +
                     ShellQuote("@" + tmp.Join("UPLOAD.LST"))),
            0);
  // Two files that come to the same name in the packet (names are upper case there).
  WriteFileBytes(tmp.Join("b/strait.007"), "other");
  WriteFileBytes(tmp.Join("UPLOAD.LST"),
                 tmp.Join("a/STRAIT.007") + "\r\n" + tmp.Join("b/strait.007") + "\r\n");
  EXPECT_NE(RunShell(kvzip), 0);
  EXPECT_EQ(ReadFileBytes(archive), before);
}

// Bytes that deflate does not shrink, the same on every run.
std::string Noise(size_t size, uint32_t state = 2463534242u) {
  std::string noise;
  noise.reserve(size);
  while (noise.size() < size) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    noise += static_cast<char>(state >> 24);
  }
  return noise;
}

// Lines of text that deflate about four to one.
std::string Lines(size_t size) {
  std::string text;
  text.reserve(size + 64);
  for (uint32_t i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i * 2654435761u % 1000003) + " of the card, " +
            std::to_string(i % 97) + " points\r\n";
  text.resize(size);
  return text;
}

// The command's peak resident set in KiB, through Python's count of its children.
long PeakKib(const std::string& command) {
  TempDir peakDir;
  const std::string peak = peakDir.Join("peak.txt");
  const int rc = RunShell(
      "python3 -c " +
          ShellQuote("import resource, subprocess, sys\n"
                     "code = subprocess.run(sys.argv[1], shell=True).returncode\n"
                     "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss if code == 0 "
                     "else -1)") +
          " " + ShellQuote(command + " >/dev/null"),
      peak);
  return rc == 0 ? std::atol(ReadFileBytes(peak).c_str()) : -1;
}

// Files past the whole-file size stream through both archivers: what every reader takes comes
// back byte for byte, incompressible files are stored, small files stay deflated, and neither
// archiver's memory grows with the file.
TEST_F(ToolsTest, LargeFilesStreamThroughBothArchiversInBoundedMemory) {
  const struct {
    const char* name;
    std::string bytes;
    int method;  // what kvzip chose: 8 deflated, 0 stored
  } files[] = {
      {"TEXT.DAT", Lines((size_t{24} << 20) + 12345), 8},  // batches of 4 MiB and a piece
      {"EDGE.DAT", Lines((size_t{4} << 20) + 1), 8},       // one byte past the whole-file size
      {"NOISE.DAT", Noise(size_t{6} << 20), 0},
      {"SMALL.DAT", Noise(size_t{100} << 10), 0},  // decided on its first block
      {"TINY.DAT", Noise(300), 8},                 // too small to decide: as before
  };
  std::string list;
  for (const auto& f : files) {
    WriteFileBytes(tmp.Join(f.name), f.bytes);
    list += tmp.Join(f.name) + "\r\n";
  }
  WriteFileBytes(tmp.Join("UPLOAD.LST"), list);
  const std::string archive = tmp.Join("LARGE.UP");
  const std::string kvzip = ToolCommand("kvzip") + " " + ShellQuote(archive) + " " +
                            ShellQuote("@" + tmp.Join("UPLOAD.LST"));
  const std::string kvunzip =
      ToolCommand("kvunzip") + " -o " + ShellQuote(archive) + " " + ShellQuote(out);
  const long packing = PeakKib(kvzip);
  ASSERT_GT(packing, 0);
  const std::string listing = tmp.Join("methods.txt");
  ASSERT_EQ(RunShell("unzip -tqq " + ShellQuote(archive) + " && python3 -c " +
                         ShellQuote("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1])\n"
                                    "assert z.testzip() is None\n"
                                    "for i in z.infolist(): print(i.filename, i.compress_type)") +
                         " " + ShellQuote(archive),
                     listing),
            0);
  std::string methods;
  for (const auto& f : files)
    methods += std::string(f.name) + " " + std::to_string(f.method) + "\n";
  EXPECT_EQ(ReadFileBytes(listing), methods);
  const long unpacking = PeakKib(kvunzip);
  ASSERT_GT(unpacking, 0);
  for (const auto& f : files)
    EXPECT_TRUE(ReadFileBytes(JoinPath(out, f.name)) == f.bytes) << f.name;
#if !defined(__SANITIZE_ADDRESS__)
  if (!ToolsAreWindows()) {         // under wine the count is wine's own processes
    EXPECT_LT(packing, 16 * 1024);  // the files come to 34 MiB
    EXPECT_LT(unpacking, 16 * 1024);
  }
#endif

  // A genuine member far past the old 64 MiB limit unpacks.
  for (const std::string& name : Names(out)) DeleteFile(JoinPath(out, name));
  ASSERT_EQ(Unzip(MakeZip("big.zip", {"BIG.DAT||big"})), 0);
  EXPECT_TRUE(ReadFileBytes(JoinPath(out, "BIG.DAT")) == std::string(size_t{65} << 20, '\0'));
}

// A write that fails part way (a file-size cap standing in for a full disk) leaves no half
// file: kvzip keeps the old archive and removes its temporary file, kvunzip removes the member
// it was writing.
TEST_F(ToolsTest, AFailedWriteLeavesNoHalfFile) {
  WriteFileBytes(tmp.Join("BIG.DAT"), Noise(200000));  // does not deflate
  WriteFileBytes(tmp.Join("UPLOAD.LST"), tmp.Join("BIG.DAT") + "\r\n");
  const std::string archive = tmp.Join("WGR_PFB.UP");
  WriteFileBytes(archive, "an old packet");
  const std::string capped =
      "trap '' XFSZ; ulimit -f 64; ";  // 64 KiB, and a failed write instead of a signal
  EXPECT_NE(RunShell(capped + ToolCommand("kvzip") + " " + ShellQuote(archive) + " " +
                     ShellQuote("@" + tmp.Join("UPLOAD.LST"))),
            0);
  EXPECT_EQ(ReadFileBytes(archive), "an old packet");
  EXPECT_EQ(Names(tmp.path),
            (std::vector<std::string>{"BIG.DAT", "UPLOAD.LST", "WGR_PFB.UP", "makezip.py"}));

  WriteFileBytes(tmp.Join("KAVEL.DAT"), "PRO FOOTBALL\r\n");
  const std::string packet = tmp.Join("big.zip");
  ASSERT_EQ(RunShell("cd " + ShellQuote(tmp.path) + " && zip -q -0 big.zip KAVEL.DAT BIG.DAT"), 0);
  EXPECT_NE(RunShell(capped + ToolCommand("kvunzip") + " -o " + ShellQuote(packet) + " " +
                     ShellQuote(out)),
            0);
  EXPECT_EQ(Names(out), std::vector<std::string>{"KAVEL.DAT"});

  // The same for a file that streams: past the whole-file size, deflated in pieces.
  WriteFileBytes(tmp.Join("BIG.DAT"), Lines(size_t{12} << 20));
  const std::string streamCap = "trap '' XFSZ; ulimit -f 1024; ";  // 1 MiB
  EXPECT_NE(RunShell(streamCap + ToolCommand("kvzip") + " " + ShellQuote(archive) + " " +
                     ShellQuote("@" + tmp.Join("UPLOAD.LST"))),
            0);
  EXPECT_EQ(ReadFileBytes(archive), "an old packet");
  ASSERT_EQ(RunShell(ToolCommand("kvzip") + " " + ShellQuote(archive) + " " +
                     ShellQuote("@" + tmp.Join("UPLOAD.LST"))),
            0);
  DeleteFile(JoinPath(out, "KAVEL.DAT"));
  EXPECT_NE(RunShell(streamCap + ToolCommand("kvunzip") + " -o " + ShellQuote(archive) + " " +
                     ShellQuote(out)),
            0);
  EXPECT_TRUE(Names(out).empty());
}

}  // namespace
