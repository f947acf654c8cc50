// The help window: its texts fit it, it scrolls, Escape and F1 close it, the screen and the
// cursor come back, and the README and the manual list the keys the window lists.
#include "console/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/colours.h"
#include "services/screen.h"
#include "support/help_window.h"
#include "support/on_windows.h"
#include "testing/headless_console.h"

namespace {

const Key kF1 = ExtendedKey(ScanCode::kF1);

// Read as binary so that line ends arrive unchanged, since the searches below include them. A file
// that cannot be opened gives an empty string, which makes those searches fail.
std::string SourceFile(const std::string& name) {
  std::ifstream file(std::string(TALLYROOM_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Help, EveryTopicHasATitleKeysAndLinesThatFitTheWindow) {
  for (const HelpTopic topic : kAllHelpTopics) {
    SCOPED_TRACE(std::string(HelpTitle(topic)));
    EXPECT_FALSE(HelpKeys(topic).empty());
    const std::vector<std::string> lines = HelpLines(topic);
    // Stops the test on a short list, before lines[0] is read.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Keys here: " + std::string(HelpKeys(topic)) + ".");
    for (const std::string& line : lines) EXPECT_LE(line.size(), size_t{kHelpTextWidth}) << line;
  }
}

TEST(Help, TheReadmeAndTheManualListTheKeysOfEveryWindow) {
  if (kOnWindows) GTEST_SKIP() << "the documents are checked by the build of the source tree";
  const std::string readme = SourceFile("README.md");
  std::string manual = SourceFile("doc/tallyroom.1");
  // The manual writes an apostrophe as the four-character roff escape \(aq. Each is turned back
  // into a plain one so the text can be compared with HelpKeys. The loop ends because every
  // replacement removes a match.
  for (size_t at = manual.find("\\(aq"); at != std::string::npos; at = manual.find("\\(aq")) {
    manual.replace(at, 4, "'");
  }
  for (const HelpTopic topic : kAllHelpTopics) {
    const std::string title(HelpTitle(topic));
    const std::string keys(HelpKeys(topic));
    // The whole table row is matched, as is the whole entry in the manual below, so a change to a
    // title or its keys must be made in both documents as well.
    EXPECT_NE(readme.find("| " + title + " | " + keys + " |\n"), std::string::npos)
        << "README: " << title;
    EXPECT_NE(manual.find(".TP\n.B " + title + "\n" + keys + "\n"), std::string::npos)
        << "manual: " << title;
  }
}

TEST(Help, ScrollsClosesOnEscapeOrF1AndGivesTheScreenBack) {
  StartHeadlessConsole();
  const HelpScope scope(HelpTopic::kBetPick);  // the longest kind: the bet rules follow
  // The first page shows 17 lines, so Page Down has something to scroll to only if the text is
  // longer.
  ASSERT_GT(HelpLines(HelpTopic::kBetPick).size(), 17u);
  SetColour(kYellow, kBlue);
  Locate(3, 9);
  Print("under the window");
  Locate(12, 40);
  std::vector<ScreenSnapshot> screens;
  RecordScreensAtKeyWaits(screens);
  for (const Key closing : {kKeyEscape, kF1}) {
    screens.clear();
    // One WaitKey call handles the first three keys itself and returns the x, so the caller never
    // sees the help keys. That makes four waits, and so four screens.
    QueueKeys({kF1, ExtendedKey(ScanCode::kPageDown), closing, CharacterKey('x')});
    EXPECT_EQ(WaitKey(), CharacterKey('x'));
    ASSERT_EQ(screens.size(), 4u);
    // The wait at F1, the window, the window a page on, and the screen back as it was.
    EXPECT_EQ(screens[3], screens[0]);
    EXPECT_NE(screens[1].characters.find("1-17 Of"), std::string::npos);
    EXPECT_NE(screens[2].characters.find("18-"), std::string::npos);  // a page on
    EXPECT_EQ(CurrentForeground(), kYellow);
    EXPECT_EQ(CursorRow(), 12);
    EXPECT_EQ(CursorCol(), 40);
  }
  // The recorder refers to the local screens, so it is removed before they go.
  SetKeyWaitObserver({});
}

TEST(Help, TheTopicIsThatOfTheInnermostScope) {
  StartHeadlessConsole();
  EXPECT_EQ(CurrentHelpTopic(), HelpTopic::kAnyKey);
  {
    const HelpScope review(HelpTopic::kReview);
    {
      const HelpScope amount(HelpTopic::kBetAmount);
      EXPECT_EQ(CurrentHelpTopic(), HelpTopic::kBetAmount);
    }
    // Leaving the inner scope brings back the outer topic, and the window opened below must carry
    // that topic's title.
    EXPECT_EQ(CurrentHelpTopic(), HelpTopic::kReview);
    QueueKeys({kF1, kKeyEscape, CharacterKey('x')});
    WaitKey();
    // Index 1 is the second wait, when F1 has opened the window and Escape has not yet closed it.
    EXPECT_NE(ScreensAtKeyWaits()[1].find("[ Help : The Review Of Your Bets ]"), std::string::npos);
  }
  EXPECT_EQ(CurrentHelpTopic(), HelpTopic::kAnyKey);
}

}  // namespace
