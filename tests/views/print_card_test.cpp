/*
 * Sends schedule cards through a real print queue on a private CUPS server and compares the bytes
 * that reach the queue's output file. The server and queue are started once and shared by the
 * suite, so a start failure is kept as text for the per-test set-up to report. That set-up also
 * brings the queue back to a working state and removes old output, because tests stop, refuse or
 * delete the queue. Calls inside the test program find the server through cupsSetServer, while
 * shell commands get it through CUPS_SERVER.
 */
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "services/files.h"
#include "services/printer.h"
#include "services/text_forms.h"
#include "support/shell_quote.h"
#include "views/print_card.h"
#include "views/views_fixture.h"

namespace {

const std::string kScript = std::string(TALLYROOM_SOURCE_DIR) + "/tests/views/private_cupsd.sh";
const std::string kPpd = std::string(TALLYROOM_SOURCE_DIR) + "/tests/views/pass_through_text.ppd";

int RunQuietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

// One private cupsd for the test program, its only queue "test" printing into out.txt.
class PrintCardTest : public ViewsFixture {
 protected:
  static void SetUpTestSuite() {
    // The fixed path is tried first because an ordinary user's PATH may lack /usr/sbin; either hit
    // is enough to go on.
    if (access("/usr/sbin/cupsd", X_OK) != 0 && RunQuietly("command -v cupsd") != 0) {
      setUpFailure = "cupsd is not installed (scripts/install-deps.sh installs it)";
      return;
    }
    cups = std::make_unique<TempDir>();
    if (RunQuietly("bash " + ShellQuote(kScript) + " start " + ShellQuote(cups->path)) != 0) {
      setUpFailure = "the private cupsd did not start";
      return;
    }
    socket = cups->Join("cups.sock");
    // Both variables take precedence over the server's default destination, so a value from the
    // caller's shell could send the jobs to a queue other than "test".
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(socket.c_str());
    outFile = cups->Join("out.txt");
    if (Lp("lpadmin -p test -E -v " + ShellQuote("file://" + outFile) + " -P " +
           ShellQuote(kPpd)) != 0 ||
        Lp("lpadmin -d test") != 0) {
      setUpFailure = "the test queue could not be added";
    }
  }

  static void TearDownTestSuite() {
    // cups is null when cupsd was not found, so there is nothing to stop. The stop script needs
    // the directory's path, hence the reset afterwards.
    if (cups) RunQuietly("bash " + ShellQuote(kScript) + " stop " + ShellQuote(cups->path));
    cups.reset();
  }

  // The assignment in front applies to one simple command only, so a pipeline or list passed here
  // would reach the private server just in its first part.
  static int Lp(const std::string& command) {
    return RunQuietly("CUPS_SERVER=" + ShellQuote(socket) + " " + command);
  }

  void SetUp() override {
    // FAIL returns from SetUp, and GoogleTest then skips the test body, so no test goes on with an
    // empty socket path.
    if (!setUpFailure.empty()) FAIL() << setUpFailure;
    cupsSetServer(socket.c_str());
    ASSERT_EQ(Lp("cupsenable test"), 0);
    ASSERT_EQ(Lp("cupsaccept test"), 0);
    // The result is ignored because there may be no job to cancel. Cancelling comes before the
    // removal so that a waiting job does not write the output file again.
    Lp("cancel -a test");
    std::filesystem::remove(outFile);
  }

  // The printed bytes once the job has gone through the queue.
  static std::string Printed(size_t expectedSize) {
    std::string bytes;
    // Printing is asynchronous, so the file is polled for about 10 seconds at most (100 tries, 100
    // ms apart). After that the bytes read last are returned, and the caller's comparison shows
    // what is lacking.
    for (int i = 0; i < 100; ++i) {
      bytes = ReadFileBytes(outFile);
      if (bytes.size() >= expectedSize) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return bytes;
  }

  static inline std::unique_ptr<TempDir> cups;
  static inline std::string socket;
  static inline std::string outFile;
  static inline std::string setUpFailure;
};

TEST_F(PrintCardTest, PrintsTheCardAsUtf8LinesWithCrLf) {
  // The three games cover an even line without a total, no line with a total of 38.5, and a
  // visitor favoured by 3.5 with scores and a stadium.
  packet.games = {MakeGame(1, 2, 0, 0, 0, "BLANK"), MakeGame(3, 4, 0, -1, 38.5f, "BLANK"),
                  MakeGame(7, 12, 7, 3.5f, 41, "MEMORIAL STADIUM", "24 ", "17 ")};
  Install();
  ASSERT_TRUE(PrinterReady(1));
  bool toldWhileWaiting = false;
  // The message is gone once PrintCard returns, so it has to be caught while the screen is being
  // shown; the flag stays true after the first sighting.
  SetPresentObserver([&toldWhileWaiting] {
    toldWhileWaiting = toldWhileWaiting || ScreenText().find("Printing...") != std::string::npos;
  });
  PrintCard(sport);
  // The observer holds a reference to a local variable and must not outlive this test.
  SetPresentObserver(nullptr);
  EXPECT_TRUE(toldWhileWaiting);
  EXPECT_EQ(BeepCount(), 0);
  EXPECT_EQ(ScreenText(), std::string(25, '\n')) << "no message after a good print";

  // On paper the half sign is two UTF-8 bytes, unlike the single character used on the screen.
  const std::string half = "\xc2\xbd";
  auto name = [](const char* team) { return FillTo(team, 24); };
  std::string expected =
      std::string(16, ' ') + "The Tallyroom PRO FOOTBALL Schedule For Card #7\r\n" + "\r\n" +
      "   Gm  Day    Date     Time           #-Team                      Line  Score\r\n" +
      "    1  Sun  09-12-93   1:00 p" + std::string(9, ' ') + "1-" + name("Team 1") + "      " +
      std::string(8, ' ') + "\r\n" + std::string(32, ' ') + " at   2-" + name("Team 2") + "  Even" +
      std::string(8, ' ') + "\r\n\r\n" + "    2  Sun  09-12-93   1:00 p" + std::string(9, ' ') +
      "3-" + name("Team 3") + "   38" + half + std::string(8, ' ') + "\r\n" + std::string(32, ' ') +
      " at   4-" + name("Team 4") + "   n/l" + std::string(8, ' ') + "\r\n\r\n" +
      "    3  Sun  09-12-93   1:00 p" + std::string(9, ' ') + "7-" + name("Team 7") + "   -3" +
      half + "    24  \r\n" + std::string(9, ' ') + "MEMORIAL STADIUM" + std::string(7, ' ') +
      " at  12-" + name("Team 12") + "   41     17  \r\n\r\n";
  EXPECT_EQ(Printed(expected.size()), expected);
}

TEST_F(PrintCardTest, NotReadyPrintsNothing) {
  packet.games = {MakeGame(1, 2, 0, 0, 0)};
  Install();
  struct Case {
    const char* what;
    const char* command;
    bool pointAtNoServer;
  };
  std::vector<Case> cases = {
      {"queue stopped", "cupsdisable test", false},
      {"queue refusing jobs", "cupsreject test", false},
      {"no print system", "true", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartHeadlessConsole();
    // Undoes the case before: a queue left stopped would otherwise hide whether refusing jobs is
    // detected by itself.
    ASSERT_EQ(Lp("cupsenable test"), 0);
    ASSERT_EQ(Lp("cupsaccept test"), 0);
    ASSERT_EQ(Lp(c.command), 0);
    std::string noServer = cups->Join("nothing.sock");
    // Only the calls inside this program lose the server, as Lp names the real socket for its own
    // commands.
    if (c.pointAtNoServer) cupsSetServer(noServer.c_str());
    QueueText("x");
    // The single beep counted below covers this call and PrintCard together, so asking for
    // readiness must stay silent.
    EXPECT_FALSE(PrinterReady(1));
    PrintCard(sport);
    cupsSetServer(socket.c_str());
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(ScreenRowText(19), FillTo(std::string(31, ' ') + "Printer Not Ready", 80));
    EXPECT_EQ(KeysLeft(), 0u);
  }
  // Absence cannot be polled for, so a job that slipped through gets a moment to write its output
  // first.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(outFile)) << "nothing was printed";
}

TEST_F(PrintCardTest, OnlyPortOneIsThePrinterAndNoDefaultIsNotReady) {
  EXPECT_TRUE(PrinterReady(1));
  EXPECT_TRUE(PrinterReady(5));  // n - 1 is taken modulo 4
  EXPECT_FALSE(PrinterReady(2));
  ASSERT_EQ(Lp("lpadmin -x test"), 0);
  EXPECT_FALSE(PrinterReady(1));
  // The queue is shared by the suite, and SetUp's cupsenable would fail for later tests if it
  // stayed deleted.
  ASSERT_EQ(
      Lp("lpadmin -p test -E -v " + ShellQuote("file://" + outFile) + " -P " + ShellQuote(kPpd)),
      0);
  ASSERT_EQ(Lp("lpadmin -d test"), 0);
}

TEST_F(PrintCardTest, MissingOrEmptyScheduleSaysNoScheduleAvailable) {
  Install();
  std::filesystem::remove(dir.Join("CARD.007"));
  QueueText("x");
  PrintCard(sport);
  EXPECT_NE(ScreenRowText(19).find("No Schedule Available"), std::string::npos);
  WriteFileBytes(dir.Join("CARD.007"), "");
  // A fresh console makes sure the second message was drawn by the second call and is not left
  // over from the first.
  StartHeadlessConsole();
  QueueText("x");
  PrintCard(sport);
  EXPECT_NE(ScreenRowText(19).find("No Schedule Available"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(outFile));
}

}  // namespace
