// Packets from the common ZIP writers unpacked by kvunzip, and kvzip's packets read by the
// common readers. One packet per row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "services/files.h"
#include "support/shell_quote.h"
#include "support/temp_dir.h"
#include "tool_command.h"

namespace {

int Shell(const std::string& command, const std::string& output = "/dev/null") {
  // The parentheses put the whole command in a subshell, so that the redirection catches the
  // output of each part of a chain such as "cd x && zip y"; without them only the last part would
  // reach the log. Error text goes there too, for the failure messages. A command that did not
  // exit normally gives -1, which no expected code equals.
  const int status = std::system(("(" + command + ") > " + ShellQuote(output) + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string UpperCase(std::string text) {
  // Changes ASCII letters only, so that the result does not hang on the locale and other bytes
  // pass unchanged.
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// The files of a folder by name (upper case) with their bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  SearchBuffer search;
  // A nonzero code ends the search, so a folder with no match gives an empty map. Names that
  // differ only in case share one key, and the one found later replaces the other.
  for (int rc = FindFirst(search, JoinPath(dir, "*.*"), kAttrHidden); rc == 0;
       rc = FindNext(search))
    files[UpperCase(FoundName(search))] = ReadFileBytes(JoinPath(dir, FoundName(search)));
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Empty lines are dropped and the rest sorted, because readers may list members in different
  // orders. A carriage return would stay on its line and spoil the comparison.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Python's zipfile as a writer: MODE is "seekable", "zip64" (zip64 fields in every local
// header); OUT "-" writes to standard output, which a pipe makes unseekable (data descriptors).
const char* kPythonWriter = R"(
import sys, zipfile
mode, method, out, *files = sys.argv[1:]
compression = zipfile.ZIP_STORED if method == 'stored' else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(sys.stdout.buffer if out == '-' else out, 'w', compression) as z:
    for f in files:
        if mode == 'zip64':
            info = zipfile.ZipInfo.from_file(f)
            info.compress_type = compression
            with open(f, 'rb') as src, z.open(info, 'w', force_zip64=True) as dst:
                dst.write(src.read())
        else:
            z.write(f)
)";

// Rewrites an archive of 32-bit data descriptors without their optional signature, as some
// writers make them.
const char* kUnsignDescriptors = R"(
import sys, struct
path = sys.argv[1]
b = open(path, 'rb').read()
e = b.rfind(b'PK\x05\x06')
n, size, at = struct.unpack('<HII', b[e + 10:e + 20])
central = []
for i in range(n):
    nl, xl, cl = struct.unpack('<HHH', b[at + 28:at + 34])
    central.append(bytearray(b[at:at + 46 + nl + xl + cl]))
    at += 46 + nl + xl + cl
out = bytearray()
for entry in central:
    local, = struct.unpack('<I', entry[42:46])
    packed, = struct.unpack('<I', entry[20:24])
    lnl, lxl = struct.unpack('<HH', b[local + 26:local + 30])
    end = local + 30 + lnl + lxl + packed
    entry[42:46] = struct.pack('<I', len(out))
    out += b[local:end]
    assert b[end:end + 4] == b'PK\x07\x08'
    out += b[end + 4:end + 16]
start = len(out)
for entry in central: out += entry
out += b[e:e + 12] + struct.pack('<II', len(out) - start, start) + b[e + 20:]
open(path, 'wb').write(out)
)";

// What an archive's headers hold, one word each: "descriptors" (data descriptors),
// "unsigned-descriptors" (without their signature), "zip64"
// (zip64 fields in local headers), "stored", "deflated", "folders" (names in folders),
// "comment", "extras-differ" (local and central extra fields differ).
const char* kTraits = R"(
import sys, struct
b = open(sys.argv[1], 'rb').read()
e = b.rfind(b'PK\x05\x06')
n, size, at, comment = struct.unpack('<HIIH', b[e + 10:e + 22])
traits = set(['comment'] if comment else [])
for i in range(n):
    flags, method = struct.unpack('<HH', b[at + 8:at + 12])
    nl, xl, cl = struct.unpack('<HHH', b[at + 28:at + 34])
    local = struct.unpack('<I', b[at + 42:at + 46])[0]
    name = b[at + 46:at + 46 + nl]
    central_extra = b[at + 46 + nl:at + 46 + nl + xl]
    lnl, lxl = struct.unpack('<HH', b[local + 26:local + 30])
    local_extra = b[local + 30 + lnl:local + 30 + lnl + lxl]
    j = 0
    while j + 4 <= len(local_extra):
        tag, length = struct.unpack('<HH', local_extra[j:j + 4])
        if tag == 1: traits.add('zip64')
        j += 4 + length
    if flags & 8:
        traits.add('descriptors')
        packed = struct.unpack('<I', b[at + 20:at + 24])[0]
        if b[local + 30 + lnl + lxl + packed:][:4] != b'PK\x07\x08': traits.add('unsigned-descriptors')
    if b'/' in name: traits.add('folders')
    if local_extra != central_extra: traits.add('extras-differ')
    traits.add({0: 'stored', 8: 'deflated'}.get(method, 'other'))
    at += 46 + nl + xl + cl
print(' '.join(sorted(traits)))
)";

// Each test gets a new folder holding the three Python scripts, so packets and logs of one test
// never meet those of another. The tests run the scripts by path from that folder.
class WritersMatrix : public ::testing::Test {
 protected:
  WritersMatrix() {
    WriteFileBytes(tmp.Join("pywrite.py"), kPythonWriter);
    WriteFileBytes(tmp.Join("traits.py"), kTraits);
    WriteFileBytes(tmp.Join("unsign.py"), kUnsignDescriptors);
    // The 7-Zip program goes by either name. 7zz is taken without looking it up, so where neither
    // is installed it is the 7-Zip rows that fail.
    sevenZip = Shell("command -v 7z") == 0 ? "7z" : "7zz";
  }
  // Returns the script's single line: the words in alphabetical order and a newline, or the
  // newline alone when there are none. A failed script is recorded as a test failure, but the
  // caller carries on with whatever was printed.
  std::string Traits(const std::string& archive) {
    const std::string listing = tmp.Join("traits.txt");
    EXPECT_EQ(
        Shell("python3 " + ShellQuote(tmp.Join("traits.py")) + " " + ShellQuote(archive), listing),
        0);
    return ReadFileBytes(listing);
  }
  TempDir tmp;
  std::string sevenZip;
};

// The packet of a sport: text, binary, zeros, an empty file, and one larger file.
std::map<std::string, std::string> SportFiles() {
  std::string card, stats;
  // Steps through all 251 values from 0 to 250 before repeating (0, 138, 25, ...), so zero bytes
  // and line-end bytes turn up inside the binary file.
  for (int i = 0; i < 5000; ++i) card += static_cast<char>((i * 7919) % 251);
  // Comes to 88,893 bytes, more than the 32 KiB window of deflate, so unpacking has to carry on
  // past a full window.
  for (int i = 1; i <= 6000; ++i) stats += std::to_string(i) + " 0 0 .500\r\n";
  return {{"KAVEL.DAT", "PRO FOOTBALL\r\nPLAYER ONE\r\n"},
          {"CARD.007", card},
          {"GAMESTAT.007", std::string(24 * 14, '\0')},
          {"XOVER.007", ""},
          {"SPSTAT93.DAT", stats}};
}

// Every row packs the same five files with another writer, proves from the headers that the packet
// has the features the row is there for, then unpacks it with both kvunzip and unzip. The two
// results must agree with each other and, unless the archive is empty, with the source files.
TEST_F(WritersMatrix, KvunzipUnpacksWhatEveryWriterMakesAsUnzipDoes) {
  const std::map<std::string, std::string> files = SportFiles();
  const std::string source = tmp.Join("src/WGR_PFB");
  MakeDir(tmp.Join("src"));
  MakeDir(source);
  for (const auto& [name, bytes] : files) WriteFileBytes(JoinPath(source, name), bytes);

  const std::string py = "python3 " + ShellQuote(tmp.Join("pywrite.py"));
  // Each command runs in the sport's folder with $P naming the packet to write.
  const struct {
    const char* writer;
    std::string command;
    const char* traits;  // words the archive must show (see kTraits)
  } rows[] = {
      {"Info-ZIP zip, stored, to a file", "zip -q -0 \"$P\" *", "stored"},
      {"Info-ZIP zip, deflated, to a file", "zip -q -6 \"$P\" *", "deflated"},
      {"Info-ZIP zip, stored, streamed", "ls | zip -q -0 - -@ | cat > \"$P\"",
       "descriptors stored"},
      {"Info-ZIP zip, deflated, streamed", "ls | zip -q -j - -@ | cat > \"$P\"",
       "deflated descriptors"},
      {"Info-ZIP zip, a folder, with a comment",
       "cd .. && zip -q -r \"$P\" WGR_PFB && echo 'card 7' | zip -q -z \"$P\"", "comment folders"},
      {"Python zipfile, stored, seekable", py + " seekable stored \"$P\" *", "stored"},
      {"Python zipfile, deflated, seekable", py + " seekable deflated \"$P\" *", "deflated"},
      {"Python zipfile, stored, unseekable", py + " seekable stored - * | cat > \"$P\"",
       "descriptors stored"},
      {"Python zipfile, deflated, unseekable", py + " seekable deflated - * | cat > \"$P\"",
       "deflated descriptors"},
      {"Python zipfile, deflated, unseekable, descriptors without signature",
       py + " seekable deflated - * | cat > \"$P\" && python3 " +
           ShellQuote(tmp.Join("unsign.py")) + " \"$P\"",
       "deflated descriptors unsigned-descriptors"},
      {"Python zipfile, stored, zip64", py + " zip64 stored \"$P\" *",
       "extras-differ stored zip64"},
      {"Python zipfile, deflated, zip64", py + " zip64 deflated \"$P\" *", "deflated zip64"},
      {"Python zipfile, deflated, zip64, unseekable", py + " zip64 deflated - * | cat > \"$P\"",
       "deflated descriptors zip64"},
      {"bsdtar, stored", "bsdtar -cf \"$P\" --format zip --options zip:compression=store *",
       "descriptors stored"},
      {"bsdtar, deflated", "bsdtar -cf \"$P\" --format zip *", "deflated descriptors"},
      {"7-Zip, stored", sevenZip + " a -tzip -mx=0 -bd \"$P\" *", "extras-differ stored"},
      {"7-Zip, deflated", sevenZip + " a -tzip -mx=5 -bd \"$P\" *", "deflated extras-differ"},
      {"7-Zip, a folder", "cd .. && " + sevenZip + " a -tzip -bd \"$P\" WGR_PFB",
       "deflated folders"},
      {"Python zipfile, an empty archive", py + " seekable deflated \"$P\"", ""},
  };
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.writer);
    // A new packet name for each row matters: zip and 7-Zip add to an archive that already exists,
    // so a reused name would mix the members of two writers.
    const std::string packet = tmp.Join("packet" + std::to_string(++row) + ".dwn");
    const std::string log = tmp.Join("writer.log");
    // P is exported so that every program in the row's chain can see it. The assertion stops the
    // test because the later checks need a packet. In a piped row the exit code is that of cat, so
    // a writer that failed earlier in the pipe shows up only in the checks below.
    ASSERT_EQ(Shell("cd " + ShellQuote(source) + " && export P=" + ShellQuote(packet) + " && " +
                        r.command,
                    log),
              0)
        << ReadFileBytes(log);
    const std::string traits = Traits(packet);
    std::istringstream wanted(r.traits);
    // The space put before both texts makes a word match from its beginning: "descriptors" is not
    // found within "unsigned-descriptors". Words the row does not name are allowed, since a writer
    // may, for instance, store the empty file while deflating the others.
    for (std::string trait; wanted >> trait;)
      EXPECT_NE((" " + traits).find(" " + trait), std::string::npos)
          << "the packet shows " << traits;

    // Separate new folders keep files of an earlier row from hiding a member that was not
    // unpacked.
    const std::string kv = tmp.Join("kv" + std::to_string(row));
    const std::string iz = tmp.Join("iz" + std::to_string(row));
    MakeDir(kv);
    MakeDir(iz);
    EXPECT_EQ(
        Shell(ToolCommand("kvunzip") + " -o " + ShellQuote(packet) + " " + ShellQuote(kv), log), 0)
        << ReadFileBytes(log);
    // The -j option drops folder names, to match the flat way kvunzip stores members. The exit
    // code is left unchecked here; the comparison of the files decides.
    Shell("unzip -o -q -j " + ShellQuote(packet) + " -d " +
          ShellQuote(iz));  // 1 for an empty archive
    // FilesIn puts names in upper case, which levels the difference between unzip, which keeps a
    // member's case, and kvunzip, which does not.
    EXPECT_EQ(FilesIn(kv), FilesIn(iz));
    // A row without words stands for the archive with no members, for which no files are expected.
    const bool empty = std::string(r.traits).empty();
    EXPECT_EQ(FilesIn(kv).size(), empty ? 0u : files.size());
    if (!empty) {
      // Agreement with unzip would not show an error that both share or that the writer made, so
      // the bytes are also held against the source.
      EXPECT_EQ(FilesIn(kv), files);
    }
  }
}

// Packs one upload from two folders with kvzip, checks its headers, and has each reader test the
// archive and list its names. One reader then unpacks it, so that contents are compared as well as
// names.
TEST_F(WritersMatrix, EveryReaderTakesKvzipPackets) {
  MakeDir(tmp.Join("work"));
  MakeDir(tmp.Join("other"));
  std::string big;
  // The numbers run 0, 37, 74 and so on, and repeat after 1,000 lines. The whole is 266,700 bytes,
  // which compresses well but is far larger than one deflate window.
  for (int i = 0; i < 30000; ++i) big += "bet " + std::to_string(i * 37 % 1000) + "\r\n";
  const std::map<std::string, std::string> files = {
      {"work/STRAIT.007", std::string(400, 's')},
      {"work/TEASER.007", ""},
      {"other/parlay.007", big},
      {"work/KVCONFIG.DAT", "PRO FOOTBALL\r\nY\r\n7\r\n"}};
  std::string list;
  // The map goes by path, so the list starts with other/parlay.007. Its lower-case name must come
  // out as PARLAY.007 in the packet.
  for (const auto& [path, bytes] : files) {
    WriteFileBytes(tmp.Join(path), bytes);
    list += tmp.Join(path) + "\r\n";
  }
  WriteFileBytes(tmp.Join("UPLOAD.LST"), list);
  const std::string packet = tmp.Join("WGR_PFB.UP");
  ASSERT_EQ(Shell(ToolCommand("kvzip") + " " + ShellQuote(packet) + " " +
                  ShellQuote("@" + tmp.Join("UPLOAD.LST"))),
            0);
  // Here the whole line is compared, not single words, so any further trait fails: the empty
  // TEASER.007 has to be marked deflated too, and zip64 fields, a comment or differing extra
  // fields are ruled out.
  EXPECT_EQ(Traits(packet), "deflated\n");  // no data descriptors, no folders
  // Must be in sorted order, as Lines returns them; the packet itself was listed with parlay.007
  // first.
  const std::vector<std::string> names = {"KVCONFIG.DAT", "PARLAY.007", "STRAIT.007", "TEASER.007"};

  const std::string p = ShellQuote(packet);
  const struct {
    const char* reader;
    // bsdtar has no test command of its own, so its row lists the members and then extracts them
    // all to /dev/null, which makes it read the data. The Python row also checks flag bit 8, the
    // mark of a data descriptor, in each member's entry.
    std::string test;  // exit code 0 when the reader finds the archive whole
    // For 7-Zip, -ba leaves out the heading, which would bring the archive's own path into the
    // list, and sed keeps what follows "Path = " on each member's line.
    std::string list;  // the member names, one a line
  } readers[] = {
      {"Info-ZIP unzip", "unzip -t -q " + p, "unzip -Z1 " + p},
      {"Python zipfile",
       "python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
       "assert z.testzip() is None; assert all(i.flag_bits & 8 == 0 for i in z.infolist())' " +
           p,
       "python3 -c 'import sys, zipfile; "
       "print(\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
           p},
      {"libarchive bsdtar", "bsdtar -tf " + p + " && bsdtar -xOf " + p + " > /dev/null",
       "bsdtar -tf " + p},
      {"7-Zip", sevenZip + " t " + p, sevenZip + " l -slt -ba " + p + " | sed -n 's/^Path = //p'"},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    const std::string log = tmp.Join("reader.log");
    EXPECT_EQ(Shell(r.test, log), 0) << ReadFileBytes(log);
    // Replaces the test's output in the log. Error text lands there too, so even a warning from a
    // reader that exits with 0 would count as an extra name and fail the comparison.
    ASSERT_EQ(Shell(r.list, log), 0) << ReadFileBytes(log);
    EXPECT_EQ(Lines(ReadFileBytes(log)), names);
  }
  // And what they unpack is what was listed.
  MakeDir(tmp.Join("back"));
  ASSERT_EQ(Shell("bsdtar -xf " + p + " -C " + ShellQuote(tmp.Join("back"))), 0);
  const std::map<std::string, std::string> back = FilesIn(tmp.Join("back"));
  // at() throws for a missing name, so a lost member fails the test. With a default of empty text,
  // a lost TEASER.007 would pass for the empty file it should be.
  EXPECT_EQ(back.at("PARLAY.007"), big);
  EXPECT_EQ(back.at("TEASER.007"), "");
  EXPECT_EQ(back.at("KVCONFIG.DAT"), files.at("work/KVCONFIG.DAT"));
}

}  // namespace
