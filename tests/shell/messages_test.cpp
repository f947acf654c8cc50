/*
 * Checks the shared message routines on a bare headless console: centred messages, the title
 * banner, the failure texts, the error handler and the key prompt. Each test places the cursor or
 * queues keys, calls one routine and reads rows, colours and cursor from the screen. The error
 * handler's message is read from the screen saved at its key wait, because the closing screen
 * replaces it.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/messages.h"
#include "services/failure.h"
#include "services/screen.h"
#include "shell/messages.h"
#include "shell_fixture.h"
#include "testing/headless_console.h"

namespace {

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessConsole(); }
  void TearDown() override { StopHeadlessConsole(); }
};

TEST_F(MessagesTest, CenterMessageCentresInLightMagentaBelowTheCursorOrOnTheRow) {
  Locate(3, 10);
  // Row 0 asks for the row below the cursor, here 4. Any other number names the row itself, as 19
  // does further down.
  CenterMessage("Twenty-five characters!!!", 0);  // 25 characters: 27 blanks before
  EXPECT_EQ(ScreenRowText(4).substr(0, 52), std::string(27, ' ') + "Twenty-five characters!!!");
  EXPECT_EQ(ScreenAttr(4, 28), MakeAttr(13, 0));
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 1);

  CenterMessage("Disk Full", 19);  // (80 - 9) / 2 = 35 blanks
  EXPECT_EQ(ScreenRowText(19).substr(0, 44), std::string(35, ' ') + "Disk Full");
}

TEST_F(MessagesTest, TitleBannerLeavesTheCursorTwoRowsLowerInLightGreen) {
  Locate(11, 1);
  TitleBanner();
  EXPECT_EQ(ScreenRowText(11).substr(0, 59),
            std::string(17, ' ') + "The Tallyroom Offline Betting Utility v2.4");
  EXPECT_EQ(ScreenAttr(11, 18), MakeAttr(15, 0));
  EXPECT_EQ(CursorRow(), 13);
  // The colour stays set for whatever is printed next; the banner itself is in 15.
  EXPECT_EQ(CurrentForeground(), 10);
  EXPECT_EQ(CurrentBackground(), 0);
}

TEST_F(MessagesTest, FailureTextsByNumber) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {24, "Device I/O Error"},
      {25, "Device I/O Error"},
      {57, "Device I/O Error"},
      {52, "Bad File Name Or File Not Found"},
      {53, "Bad File Name Or File Not Found"},
      {54, "Bad File Name Or File Not Found"},
      {64, "Bad File Name Or File Not Found"},
      {76, "Bad File Name Or File Not Found"},
      {61, "Disk Full"},
      {62, "Input Past End Of File"},
      {6, "Unknown Error"},
      {70, "Unknown Error"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FailureText(c.number), c.text) << c.number;
}

TEST_F(MessagesTest, ErrorHandlerShowsNumberAndTextPausesAndEndsWithTheClosingScreen) {
  Locate(3, 1);
  int exitCode = -1;
  try {
    ErrorHandler(6);
  } catch (const ProgramEnded& ended) {
    // Stays -1 if the handler returns. That also differs from 0, so the checks of the pause and
    // the closing screen are needed as well.
    exitCode = ended.exitCode;
  }
  EXPECT_NE(exitCode, 0);
  EXPECT_EQ(BeepCount(), 1);
  ASSERT_EQ(ScreensAtKeyWaits().size(), 1u);  // the pause
  const std::string& paused = ScreensAtKeyWaits()[0];
  // The line end right after the text shows that nothing else is on the row. The blanks follow (80
  // - length) / 2: 9 characters give 35, 13 give 33 and 27 give 26.
  EXPECT_NE(paused.find(std::string(35, ' ') + "Error! #6\n"), std::string::npos);
  EXPECT_NE(paused.find(std::string(33, ' ') + "Unknown Error\n"), std::string::npos);
  EXPECT_NE(paused.find(std::string(26, ' ') + "Press [Any Key] To Continue"), std::string::npos);
  // The closing screen: the banner on row 11 of an otherwise empty screen.
  EXPECT_EQ(RowContaining("The Tallyroom Offline Betting Utility v2.4"), 11);
  EXPECT_EQ(ScreenText().find("Error!"), std::string::npos);
}

TEST_F(MessagesTest, PressAnyKeyColoursThePromptAndTakesOneKey) {
  // Two keys are queued so that the one left over proves that exactly one was taken.
  QueueText("xy");
  Locate(20, 1);
  PressAnyKey();
  EXPECT_EQ(RowRight(20, 27), "Press [Any Key] To Continue");
  EXPECT_EQ(ScreenAttr(20, 27), MakeAttr(14, 0));  // "Press "
  EXPECT_EQ(ScreenAttr(20, 33), MakeAttr(14, 0));  // "["
  EXPECT_EQ(ScreenAttr(20, 34), MakeAttr(12, 0));  // "Any Key"
  EXPECT_EQ(ScreenAttr(20, 41), MakeAttr(14, 0));  // "]"
  EXPECT_EQ(KeysLeft(), 1u);
  EXPECT_EQ(ScreenText().find('x'), std::string::npos);  // the key is not shown
}

}  // namespace
