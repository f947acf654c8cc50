// A program directory of its own for each test, the headless console, and the packets and
// archivers a run needs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/run_state.h"
#include "support/temp_dir.h"
#include "testing/packet_writer.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // KAVEL.CFG naming the given directories (the test's own by default).
  void WriteConfig(const std::string& download, const std::string& upload);
  void WriteConfig() { WriteConfig(downloadDir, uploadDir); }
  // Puts the real archivers of the build beside the program; false when they are not built.
  bool InstallRealArchivers();
  // A shell script standing in for an archiver (name kvunzip or kvzip) in the program directory.
  void InstallFakeArchiver(const std::string& name, const std::string& body);
  // The four work directories with the sport table filled, as after the start-up.
  void PrepareWorkDirectories();
  // The sport's packet files unpacked into its work directory and marked available.
  void PrepareSport(int sport, const DownloadPacket& packet);

  TempDir temp;
  RunState run;
  std::string programDir;
  std::string downloadDir;
  std::string uploadDir;
};

// A small but whole download packet of a sport.
DownloadPacket SamplePacket(const std::string& sportName, int card);

// Helpers over the headless screen.
int RowContaining(std::string_view text);  // 0 when no row holds it
std::string RowRight(int row, int col);    // the row's text from the column on, trailing blanks cut
// The screens at key waits that show the text, oldest first.
std::vector<std::string> ScreensShowing(std::string_view text);
// Row 1..25 of a screen kept at a key wait.
std::string ScreenLine(const std::string& screen, int row);
std::vector<std::string> ReadLines(const std::string& path);  // split at CR LF
