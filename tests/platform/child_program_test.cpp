#include "services/child_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "services/screen.h"
#include "testing/headless_console.h"

namespace {

class ChildProgram : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessConsole(); }
  void TearDown() override { StopHeadlessConsole(); }
};

// The command line run by the system's command interpreter, for output made to order.
ChildCommand Shell(const std::string& line) { return {"/bin/sh", {"-c", line}}; }

std::string RowPart(int row, int left, int right) {
  return ScreenRowText(row).substr(static_cast<size_t>(left - 1),
                                   static_cast<size_t>(right - left + 1));
}

}  // namespace

TEST_F(ChildProgram, ExitCodes) {
  struct Case {
    const char* command;
    int exitCode;
  };
  const Case cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"/no/such/program", 127},
      {"kill -KILL $$", 128 + 9},
      {"sleep 1 & exit 4", 4},  // a program left running does not hold up the result
  };
  for (const Case& c : cases) EXPECT_EQ(RunChildProgram(Shell(c.command)), c.exitCode) << c.command;
}

// The last line that is not empty, from either output, with or without its line end.
TEST_F(ChildProgram, KeepsTheLastLineOfTheOutput) {
  const struct {
    const char* command;
    std::string lastLine;
  } cases[] = {
      {"echo one; echo two", "two"},
      {"echo one; printf two", "two"},
      {"echo one; echo; echo", "one"},
      {"echo out; echo 'kvunzip: Disk Full' >&2; exit 1", "kvunzip: Disk Full"},
      {"printf 'one\\rtwo\\r\\n'", "two"},
      {"printf 'w%.0s' $(seq 300)", std::string(200, 'w')},
      {"true", ""},
  };
  for (const auto& c : cases) {
    std::string lastLine = "not set";
    RunChildProgram(Shell(c.command), &lastLine);
    EXPECT_EQ(lastLine, c.lastLine) << c.command;
  }
}

TEST_F(ChildProgram, OutputLandsInTheScreenCells) {
  Locate(3, 1);
  EXPECT_EQ(RunChildProgram(Shell("printf hello; echo ' world' >&2; printf 'line2\\n'")), 0);
  EXPECT_EQ(RowPart(3, 1, 11), "hello world");
  EXPECT_EQ(RowPart(4, 1, 5), "line2");
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 1);
}

TEST_F(ChildProgram, ChildGetsEndOfInputInsteadOfWaiting) {
  EXPECT_EQ(RunChildProgram(Shell("read answer; echo \"got:$answer.\"")), 0);
  EXPECT_EQ(RowPart(1, 1, 5), "got:.");
}

TEST_F(ChildProgram, LongLinesWrapAndScrollInsideTheConfinedRectangle) {
  // The command window of the archiver: rows 7 to 15, columns 6 to 74, yellow on blue.
  for (int row = 1; row <= kScreenRows; ++row)
    WriteAt(std::string(kScreenCols, static_cast<char>('a' + row % 26)), row, 1, 0x1F);
  ScreenBuffer before;
  SaveScreen(before);
  ConsoleWindowOn(7, 6, 15, 74, 30);

  const std::string sixtyNine =
      "012345678901234567890123456789012345678901234567890123456789012345678";
  const std::string command =
      "i=0; while [ $i -lt 12 ]; do echo line$i; i=$((i+1)); done; printf '" + sixtyNine + "XYZ'";
  EXPECT_EQ(RunChildProgram(Shell(command)), 0);
  ConsoleWindowOff();

  EXPECT_EQ(RowPart(15, 6, 12), "XYZ    ");
  EXPECT_EQ(RowPart(14, 6, 74), sixtyNine);
  EXPECT_EQ(RowPart(13, 6, 11), "line11");
  EXPECT_EQ(RowPart(7, 6, 10), "line5");
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const bool inside = row >= 7 && row <= 15 && col >= 6 && col <= 74;
      const Cell old = before.cells[(row - 1) * kScreenCols + (col - 1)];
      if (inside) {
        EXPECT_EQ(ScreenAttr(row, col), 30) << row << "," << col;
      } else if (ScreenChar(row, col) != old.ch || ScreenAttr(row, col) != old.attr) {
        ADD_FAILURE() << "cell outside the rectangle changed at " << row << "," << col;
      }
    }
  }
}

// Output that comes in quick succession goes to the terminal in a few updates, not one for each
// line; output that comes after a pause is shown at once, before the child ends.
TEST_F(ChildProgram, OutputIsShownAsItComesButNotLineByLine) {
  int presents = 0;
  SetPresentObserver([&] { ++presents; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunChildProgram(Shell("i=0; while [ $i -lt 200 ]; do echo line$i; i=$((i+1)); done")),
            0);
  // At most one update in each 15 ms, and one at the end.
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LE(presents, took / std::chrono::milliseconds(15) + 2);
  EXPECT_LT(presents, 200);

  std::vector<std::string> shown;
  SetPresentObserver([&] { shown.push_back(ScreenText()); });
  Locate(1, 1);
  EXPECT_EQ(RunChildProgram(Shell("echo first; sleep 0.3; echo second; sleep 0.3")), 0);
  SetPresentObserver(nullptr);
  const auto showsOnlyFirst = [](const std::string& screen) {
    return screen.find("first") != std::string::npos && screen.find("second") == std::string::npos;
  };
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), showsOnlyFirst));
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("second"), std::string::npos);
}

// A program started ahead of its window works meanwhile; its output waits and is all shown
// when it is finished. One whose output is not wanted any more is ended at once.
TEST_F(ChildProgram, StartedAheadItsOutputWaitsForTheFinish) {
  StartedChild started;
  ASSERT_TRUE(StartChildProgram(Shell("echo early; echo 'kvunzip: Done' >&2; exit 5"), started));
  ::usleep(200 * 1000);
  EXPECT_EQ(RowPart(1, 1, 5), "     ");
  std::string lastLine;
  Locate(1, 1);
  EXPECT_EQ(FinishChildProgram(started, &lastLine), 5);
  EXPECT_EQ(RowPart(1, 1, 5), "early");
  EXPECT_EQ(lastLine, "kvunzip: Done");

  StartedChild endless;
  ASSERT_TRUE(StartChildProgram(Shell("sleep 30"), endless));
  const auto before = std::chrono::steady_clock::now();
  AbandonChildProcess(endless);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_EQ(FinishChildProgram(endless), 127);  // nothing started any more
}
