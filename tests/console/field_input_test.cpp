/*
 * Drives the console field readers with queued keys on a headless console and compares the
 * returned text, the key that ended the field, the cursor and the screen cells. The keys are
 * queued before the reader starts, so a case also has to queue whatever ends its field. RunEditor
 * wraps SINPUT and records the cursor and the field at each key wait; the other readers are called
 * directly. Editor settings, queued keys and the beep count are shared console state, so tests set
 * what they depend on and restart the console where leftovers would count.
 */
#include "console/field_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "services/screen.h"
#include "testing/headless_console.h"

namespace {

// Subtracting '@' (64) turns a capital letter into its control code: 'G' is 71, so Ctrl('G') is
// the single byte 7. The letter must be a capital; 'g' would give 39, an ordinary apostrophe.
std::string Ctrl(char letter) { return std::string(1, static_cast<char>(letter - '@')); }
std::string Key(int scanCode) { return ExtendedKey(scanCode); }
const std::string kBackspace(1, kKeyBackspace);
const std::string kTab(1, kKeyTab);

// Queues the script: an extended key as it is, any other text as one key per character.
void Script(const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    // An extended key has to go in as one unit; through QueueText its characters would arrive as
    // separate keys.
    if (IsExtendedKey(key))
      QueueKey(key);
    else
      QueueText(key);
  }
}

class FieldInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessConsole();
    SetColour(7, 0);
    ClearScreen();
  }
  void TearDown() override { StopHeadlessConsole(); }
};

TEST_F(FieldInputTest, ReadFieldKeySequences) {
  struct Case {
    const char* name;
    int width;
    std::vector<std::string> keys;
    std::string text;
    // 13 stands for Enter but also for a field that filled up and ended by itself; 27 is Escape.
    int lastKey;
  };
  // After "abc" the cursor stands at position 4, so in "overwrite inside text" two Lefts put it on
  // b and x replaces that letter. In "gap filled with blanks" two Rights go from position 2 to 4,
  // and the skipped columns become blanks. In "right stops one past the field" four Rights in a
  // width of 3 end at position 4, where z has no column to go to.
  const std::vector<Case> cases = {
      {"one letter finishes at once", 1, {"y"}, "Y", 13},
      {"Enter on empty field", 1, {KeyEnter()}, "", 13},
      {"Escape", 1, {KeyEscape()}, "", 27},
      {"Escape keeps what was typed", 4, {"ab", KeyEscape()}, "AB", 27},
      {"two wide answered s", 2, {"s", KeyEnter()}, "S", 13},
      {"blank and high bytes refused", 3, {" ", "\xE9", "\xAB", "1", KeyEnter()}, "1", 13},
      {"digits and signs pass", 5, {"-1.5", KeyEnter()}, "-1.5", 13},
      {"overwrite inside text", 5, {"abc", KeyLeft(), KeyLeft(), "x", KeyEnter()}, "AXC", 13},
      {"gap filled with blanks", 6, {"a", KeyRight(), KeyRight(), "b", KeyEnter()}, "A  B", 13},
      {"right stops one past the field",
       3,
       {KeyRight(), KeyRight(), KeyRight(), KeyRight(), "z", KeyEnter()},
       "",
       13},
      {"backspace", 4, {"abc", kBackspace, KeyEnter()}, "AB", 13},
      {"backspace at the first column",
       4,
       {"ab", Key(kScanHome), kBackspace, KeyEnter()},
       "AB",
       13},
      {"delete", 4, {"abc", Key(kScanHome), Key(kScanDelete), KeyEnter()}, "BC", 13},
      {"delete past the text", 4, {"abc", Key(kScanDelete), KeyEnter()}, "ABC", 13},
      {"Ctrl-G", 4, {"abc", Key(kScanHome), Ctrl('G'), KeyEnter()}, "BC", 13},
      {"Ctrl-S and Ctrl-D",
       5,
       {"abc", Ctrl('S'), Ctrl('S'), Ctrl('D'), "x", KeyEnter()},
       "ABX",
       13},
      {"End", 5, {"abc", Key(kScanHome), Key(kScanEnd), "d", KeyEnter()}, "ABCD", 13},
      {"Ctrl-End", 5, {"abcd", Key(kScanHome), KeyRight(), Key(kScanCtrlEnd), KeyEnter()}, "A", 13},
      {"Ctrl-Q Y", 5, {"abcd", Key(kScanHome), KeyRight(), Ctrl('Q'), "y", KeyEnter()}, "A", 13},
      {"Ctrl-Q Ctrl-Y", 5, {"abcd", KeyLeft(), Ctrl('Q'), Ctrl('Y'), KeyEnter()}, "ABC", 13},
      {"Ctrl-Q S", 5, {"abc", Ctrl('Q'), "s", "x", KeyEnter()}, "XBC", 13},
      {"Ctrl-Q D", 5, {"abc", Key(kScanHome), Ctrl('Q'), Ctrl('D'), "d", KeyEnter()}, "ABCD", 13},
      {"Ctrl-Q then an unknown key", 5, {"ab", Ctrl('Q'), "k", "c", KeyEnter()}, "ABC", 13},
      {"Ctrl-V inserts", 5, {"abc", Key(kScanHome), Ctrl('V'), "x", KeyEnter()}, "XABC", 13},
      {"Insert key inserts",
       5,
       {"abc", Key(kScanHome), Key(kScanInsert), "xy", KeyEnter()},
       "XYABC",
       13},
      {"Insert twice overwrites",
       5,
       {"abc", Key(kScanHome), Key(kScanInsert), Key(kScanInsert), "x", KeyEnter()},
       "XBC",
       13},
      {"special keys without meaning",
       4,
       {"a", kTab, Ctrl('C'), Ctrl('R'), Key(kScanPgDn), Key(59), "b", KeyEnter()},
       "AB",
       13},
      {"full field ends at once", 3, {"abcd"}, "ABC", 13},
  };
  for (const auto& c : cases) {
    // A case can finish with keys still queued, as "full field ends at once" does with its d.
    // Restarting keeps the leftovers of one case out of the next.
    StartHeadlessConsole();
    Script(c.keys);
    Locate(5, 10);
    int lastKey = 0;
    const std::string text = ReadField(c.width, lastKey);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(lastKey, c.lastKey) << c.name;
    EXPECT_EQ(CursorRow(), 6) << c.name;  // the line ended
    EXPECT_EQ(CursorCol(), 1) << c.name;
    // Column 10 is index 9 of the row text. The slice is one cell wider than the field, so it also
    // shows that nothing was written just past it: width 3 with "AB" expects AB and two blanks.
    EXPECT_EQ(ScreenRowText(5).substr(9, static_cast<size_t>(c.width) + 1),
              text + std::string(static_cast<size_t>(c.width) - text.size() + 1, ' '))
        << c.name;
  }
}

TEST_F(FieldInputTest, ReadFieldScreenAndSettings) {
  // ReadField must not be swayed by settings left by another caller: neither the * fill nor the
  // starting position 3 may show in the result.
  SetEditorSettings1("*", 1, 1, 1, 0);
  SetEditorSettings2(3, 0);
  SetEditorSettings3(0, 1);
  std::vector<std::string> rows;
  // The observer runs at each key wait, so four keys give four snapshots: empty, after a, after b,
  // and after Tab, which neither changes the text nor leaves the field. Five cells are taken for a
  // field of four to cover the one beyond it.
  SetKeyWaitObserver([&] { rows.push_back(ScreenRowText(3).substr(19, 5)); });
  Script({"ab", kTab, KeyEnter()});
  Locate(3, 20);
  int lastKey = 0;
  EXPECT_EQ(ReadField(4, lastKey), "AB");
  EXPECT_EQ(rows, (std::vector<std::string>{"     ", "A    ", "AB   ", "AB   "}));
  EXPECT_EQ(ScreenAttr(3, 20), MakeAttr(15, 0));
  EXPECT_EQ(ScreenAttr(3, 23), MakeAttr(15, 0));
  EXPECT_EQ(BeepCount(), 0);
}

// The raw editor with its settings as a caller may choose them.
struct EditorRun {
  std::string text;
  // Goes in as the length of the initial text and comes back as the number of positions in use
  // after editing.
  int used = 0;
  int exitCode = 0;
  std::vector<int> cursorColumns;  // the cursor's screen column at each key wait
  std::vector<bool> cursorShown;
  // The field's own cells, fill characters included. The three vectors grow together, so one index
  // means the same key wait in each.
  std::vector<std::string> fieldAtWaits;
};

EditorRun RunEditor(std::string initial, int width, const std::vector<std::string>& keys,
                    bool mustFill = false, int classMask = 63) {
  EditorRun run;
  // SINPUT is given no width, so the buffer's length carries it and the text is padded with blanks
  // to that length. initial must not be longer than width, because the unsigned subtraction would
  // wrap to a huge count.
  std::string buffer = initial + std::string(static_cast<size_t>(width) - initial.size(), ' ');
  run.used = static_cast<int>(initial.size());
  SetKeyWaitObserver([&] {
    run.cursorColumns.push_back(CursorCol());
    run.cursorShown.push_back(CursorShown());
    run.fieldAtWaits.push_back(ScreenRowText(8).substr(9, static_cast<size_t>(width)));
  });
  Script(keys);
  Locate(8, 10);
  SINPUT(buffer, run.used, classMask, mustFill, MakeAttr(14, 1), run.exitCode);
  run.text = buffer;
  // The observer refers to the local run, so it is taken away before the function returns.
  SetKeyWaitObserver(nullptr);
  return run;
}

TEST_F(FieldInputTest, DeleteWord) {
  // The first value is the cursor's starting position. From 2 in ABC DEF, Ctrl-T removes BC and
  // stops at the blank; from 4 it removes the blank and joins the words, and three blanks go in
  // one stroke just as one does.
  SetEditorSettings2(2, 0);
  EXPECT_EQ(RunEditor("ABC DEF", 10, {Ctrl('T'), KeyEnter()}).text, "A DEF     ");
  SetEditorSettings2(4, 0);
  EXPECT_EQ(RunEditor("ABC DEF", 10, {Ctrl('T'), KeyEnter()}).text, "ABCDEF    ");
  SetEditorSettings2(4, 0);
  EXPECT_EQ(RunEditor("ABC   DEF", 10, {Ctrl('T'), KeyEnter()}).text, "ABCDEF    ");
  // A start of 0 puts the cursor just past the text, where Ctrl-T finds nothing to remove.
  SetEditorSettings2(0, 0);
  EXPECT_EQ(RunEditor("ABC", 10, {Ctrl('T'), KeyEnter()}).text, "ABC       ");
}

TEST_F(FieldInputTest, WordMoves) {
  SetEditorSettings2(0, 0);
  // Field from column 10: field position p is screen column 9 + p.
  EditorRun left =
      RunEditor("AB CD EF", 10, {Ctrl('A'), Ctrl('A'), Key(kScanCtrlLeft), Ctrl('A'), KeyEnter()});
  // These are positions 9, 7, 4, 1 and 1: from past the text the cursor steps to the start of EF,
  // CD and AB, then stays. The first column is the one on entry, before any key has acted.
  EXPECT_EQ(left.cursorColumns, (std::vector<int>{18, 16, 13, 10, 10}));
  SetEditorSettings2(1, 0);
  EditorRun right =
      RunEditor("AB CD EF", 10, {Ctrl('F'), Key(kScanCtrlRight), Ctrl('F'), Ctrl('F'), KeyEnter()});
  // With no further word ahead, Ctrl-F goes to the last character, position 8 in column 17, and
  // stays there.
  EXPECT_EQ(right.cursorColumns, (std::vector<int>{10, 13, 16, 17, 17}));
  SetEditorSettings2(1, 0);
  EditorRun spaced = RunEditor("AB   CD", 8, {Ctrl('F'), Ctrl('A'), KeyEnter()});
  EXPECT_EQ(spaced.cursorColumns, (std::vector<int>{10, 15, 10}));
}

TEST_F(FieldInputTest, ReturnSpecialKeys) {
  struct Case {
    std::vector<std::string> keys;
    int exitCode;
  };
  // Under the settings in the loop, keys that ReadField ignores end the editor instead. An
  // extended key comes back as a negative code, so Key(59) gives -59, while Tab stays 9. A control
  // letter shares the code of its paging key: Ctrl-C with PgDn, Ctrl-R with PgUp, Ctrl-Q R with
  // Ctrl-PgUp.
  const std::vector<Case> cases = {
      {{Ctrl('C')}, -81},       {{Ctrl('R')}, -73},
      {{Key(kScanPgDn)}, -81},  {{Key(kScanPgUp)}, -73},
      {{Ctrl('Q'), "c"}, -118}, {{Ctrl('Q'), Ctrl('C')}, -118},
      {{Ctrl('Q'), "R"}, -132}, {{Key(kScanCtrlPgUp)}, -132},
      {{Key(59)}, -59},         {{kTab}, 9},
      {{KeyUp()}, -72},
  };
  for (const auto& c : cases) {
    SetEditorSettings1("", 1, 0, 0, 1);
    SetEditorSettings2(0, 0);
    SetEditorSettings3(1, 1);
    EditorRun run = RunEditor("AB", 4, c.keys);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.exitCode;
    EXPECT_EQ(run.used, 2);
    EXPECT_EQ(run.text, "AB  ");
  }
}

TEST_F(FieldInputTest, MustFillAndFullField) {
  SetEditorSettings1("", 0, 1, 1, 1);
  SetEditorSettings2(0, 0);
  SetEditorSettings3(0, 1);
  // Enter, Escape and Tab do not leave an unfilled field; lower case stays lower case.
  EditorRun filled = RunEditor("", 3, {"ab", KeyEnter(), KeyEscape(), kTab, "c", KeyEnter()}, true);
  EXPECT_EQ(filled.text, "abc");
  EXPECT_EQ(filled.exitCode, 13);
  EXPECT_EQ(filled.fieldAtWaits.front(), "___");  // an empty fill setting shows "_"

  // Overwrite replaces inside a full field; insert refuses (and beeps); past the end refuses.
  SetEditorSettings2(2, 0);
  // Starting at position 2, x replaces B. Ctrl-V switches to insert, where y is refused because
  // the field is full; End moves to position 4, where z is refused as well.
  EditorRun overwrite = RunEditor("ABC", 3, {"x", Ctrl('V'), "y", Key(kScanEnd), "z", KeyEnter()});
  EXPECT_EQ(overwrite.text, "AxC");
  // Counted since SetUp, so the refused Enter, Escape and Tab of the must-fill run above made no
  // sound.
  EXPECT_EQ(BeepCount(), 2);
  EXPECT_EQ(overwrite.cursorShown.back(), false);  // hidden one past the full field
  EXPECT_EQ(overwrite.cursorShown.front(), true);
  EXPECT_EQ(ReadLockKeys().insert, -1);  // the Insert lock carries over

  // A refused class beeps when asked to.
  SetEditorSettings2(0, 0);
  StartHeadlessConsole();
  SetEditorSettings1("", 0, 1, 0, 1);
  // Class mask 2 lets the digits through and refuses the a, which makes the one beep. The restart
  // above set the count back, or the two earlier beeps would be included.
  EditorRun digitsOnly = RunEditor("", 4, {"1a2", KeyEnter()}, false, 2);
  EXPECT_EQ(digitsOnly.text, "12  ");
  EXPECT_EQ(BeepCount(), 1);
}

TEST_F(FieldInputTest, CursorAndScreenRestored) {
  // This shape and the hidden cursor differ from what the editor uses while it waits, so finding
  // them again at the end shows that they were put back.
  SetCursorShape(2, 5);
  ShowCursor(false);
  SetEditorSettings2(0, 0);
  std::vector<CursorShape> shapes;
  SetKeyWaitObserver([&] { shapes.push_back(GetCursorShape()); });
  std::string buffer = "ABCDEF";
  int used = 6;
  int exitCode = 0;
  // Six keys make six waits, so shapes[5] is the cursor while Enter is awaited, with insert
  // switched on. Three Lefts from position 7 reach D, and Ctrl-End clears DEF, which leaves three
  // positions in use.
  QueueKeys({KeyLeft(), KeyLeft(), KeyLeft(), Key(kScanCtrlEnd), Ctrl('V'), KeyEnter()});
  WriteAt("######", 8, 10, MakeAttr(7, 0));
  Locate(8, 10);
  SINPUT(buffer, used, 63, false, MakeAttr(14, 1), exitCode);
  ASSERT_EQ(shapes.size(), 6u);
  EXPECT_EQ(shapes[0].startLine, 6);  // overwrite: the bottom two lines of the cell
  EXPECT_EQ(shapes[0].endLine, 7);
  EXPECT_EQ(shapes[5].startLine, 4);  // insert: the bottom four
  EXPECT_EQ(buffer, "ABC   ");
  EXPECT_EQ(used, 3);
  EXPECT_EQ(ScreenRowText(8).substr(9, 7), "ABC    ");
  EXPECT_EQ(ScreenAttr(8, 15), MakeAttr(14, 1));
  EXPECT_EQ(CursorRow(), 8);
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_EQ(GetCursorShape().startLine, 2);
  EXPECT_EQ(GetCursorShape().endLine, 5);
  EXPECT_FALSE(CursorShown());
}

TEST_F(FieldInputTest, ZeroWidthFieldFinishes) {
  // With no column to type into, only the outcome is pinned down: exit code 13, nothing used and
  // an empty buffer. How many keys were read is left open.
  EditorRun run = RunEditor("", 0, {"a", KeyEnter()});
  EXPECT_EQ(run.exitCode, 13);
  EXPECT_EQ(run.used, 0);
  EXPECT_EQ(run.text, "");
}

TEST_F(FieldInputTest, NumberFieldFinishesOnlyOnEnterOrEsc) {
  // ReadField finishes when full and leaves the rest for the next question; the number field
  // refuses what does not fit and waits for Enter.
  Script({"100.5", KeyEnter()});
  int lastKey = 0;
  EXPECT_EQ(ReadField(4, lastKey), "100.");
  EXPECT_EQ(lastKey, 13);
  // The 5 and Enter are still queued, because the fourth character filled the field and ended it
  // before they were read.
  EXPECT_EQ(KeysLeft(), 2u);

  StartHeadlessConsole();
  Script({"100.5", KeyEnter()});
  // The same keys, but a full field goes on waiting: the 5 is refused and Enter is read too, so
  // the queue ends up empty.
  EXPECT_EQ(ReadFieldUntilEnter(4, lastKey), "100.");
  EXPECT_EQ(lastKey, 13);
  EXPECT_EQ(KeysLeft(), 0u);

  StartHeadlessConsole();
  Script({"1e2", std::string(1, kKeyEscape)});
  EXPECT_EQ(ReadFieldUntilEnter(7, lastKey), "1E2");
  EXPECT_EQ(lastKey, 27);
}

TEST_F(FieldInputTest, ScrollingFieldShowsTheColumnsAroundTheCursor) {
  std::vector<std::string> shown;
  std::vector<int> columns;
  std::vector<bool> visible;
  SetKeyWaitObserver([&] {
    shown.push_back(ScreenRowText(8).substr(9, 6));
    columns.push_back(CursorCol());
    visible.push_back(CursorShown());
  });
  SetEditorSettings1(" ", 0, 0, 0, 1);
  SetEditorSettings2(0, 0);
  SetEditorSettings3(0, 0);
  WriteAt("######", 8, 10, MakeAttr(7, 0));
  std::string buffer(8, ' ');
  int used = 0;
  int exitCode = 0;
  // Seven letters, three moves, two more letters and Enter make thirteen waits. The state at index
  // k is the one after k keys: 7 follows g, 8 Left, 9 Home, 10 End and 11 h.
  Script({"abcdefg", KeyLeft(), Key(kScanHome), Key(kScanEnd), "h", "i", KeyEnter()});
  Locate(8, 10);
  ScrollingSINPUT(buffer, used, 63, false, MakeAttr(15, 0), 5, exitCode);
  SetKeyWaitObserver(nullptr);
  EXPECT_EQ(exitCode, 13);
  EXPECT_EQ(buffer, "abcdefgh");  // the ninth key does not fit and is refused
  EXPECT_EQ(used, 8);
  // Five columns of the field; the sixth column of the row is never written.
  const std::vector<std::string> expected = {
      "     #", "a    #", "ab   #", "abc  #", "abcd #", "bcde #", "cdef #",
      "defg #",  // "g" typed: the cursor after it is at the window's last column
      "defg #",  // Left
      "abcde#",  // Home
      "defg #",  // End
      "defgh#",  // "h": full, the cursor past the end is hidden
      "defgh#",
  };
  // A wrong count has to stop the test here, since the fixed indexes below would run past the
  // vectors.
  ASSERT_EQ(shown.size(), 13u);
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k].substr(0, 6), expected[k]) << k;
  // After g the cursor is at position 8 and the window starts at position 4, so its screen column
  // is 10 + 8 - 4 = 14.
  EXPECT_EQ(columns[7], 14);
  EXPECT_EQ(columns[8], 13);
  EXPECT_EQ(columns[9], 10);
  EXPECT_TRUE(visible[10]);
  EXPECT_FALSE(visible[11]);
  EXPECT_EQ(ScreenRowText(8).substr(14, 1), "#");
}

}  // namespace
