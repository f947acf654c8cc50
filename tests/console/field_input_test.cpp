/*
 * Drives the field editor with queued keys and checks the text, the way the field ended, the
 * cursor and the screen. A test queues its keys, places the cursor, then calls ReadField,
 * ReadFieldUntilEnter or EditField, which take keys from that queue. A key wait observer samples
 * the screen before each key is taken, so its first sample is the untouched field and its last is
 * the state before the final key. Keys, beeps and insert mode belong to the console and outlast a
 * single field, which is why some tests start the console again midway.
 */
#include "console/field_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "services/screen.h"
#include "testing/headless_console.h"

namespace {

// Subtracting '@' turns a capital letter into its control code: 'G' (71) becomes 7 and 'Y' (89)
// becomes 25. Pass capitals only, since 'g' would give 39, an apostrophe.
Key Ctrl(char letter) { return CharacterKey(static_cast<char>(letter - '@')); }
Key Scan(ScanCode scan) { return ExtendedKey(scan); }
// Lets a test give a key by its number, such as 59 or 81, next to the keys named in ScanCode.
Key Scan(int scanCode) { return ExtendedKey(static_cast<ScanCode>(scanCode)); }
constexpr Key kBackspace = kKeyBackspace;
constexpr Key kTab = kKeyTab;

// One step of a script: text typed a key per character, or one key.
struct Step {
  // Both constructors are left implicit so that a braced list can mix strings and keys, as in
  // {"ab", KeyEnter()}.
  Step(const char* typed) : text(typed) {}
  Step(Key one) : key(one), isKey(true) {}
  std::string text;
  Key key;
  bool isKey = false;
};

// Only fills the queue, in the order given. Nothing is edited until a field is read, so this comes
// before the read.
void Script(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.isKey)
      QueueKey(step.key);
    else
      QueueText(step.text);
  }
}

// Gives each test a new console, cleared in grey on black, so a colour found later in a field was
// put there by the code under test.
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
    std::vector<Step> keys;
    std::string text;
    FieldEnd ending;
  };
  // Letters come back in upper case and overwrite by default. In "overwrite inside text" the
  // cursor stands after the c, two Lefts bring it to the b, and x replaces that, giving AXC. In
  // "Ctrl-S and Ctrl-D" two steps left and one right end on the c, giving ABX. "Ctrl-Q" is a
  // prefix: the key after it is taken as part of the command, so an unknown one such as k is
  // swallowed and not typed.
  const std::vector<Case> cases = {
      {"one letter finishes at once", 1, {"y"}, "Y", FieldEnd::kEnter},
      {"Enter on empty field", 1, {KeyEnter()}, "", FieldEnd::kEnter},
      {"Escape", 1, {KeyEscape()}, "", FieldEnd::kEscape},
      {"Escape keeps what was typed", 4, {"ab", KeyEscape()}, "AB", FieldEnd::kEscape},
      {"two wide answered s", 2, {"s", KeyEnter()}, "S", FieldEnd::kEnter},
      {"blank and high bytes refused",
       3,
       {" ", "\xE9", "\xAB", "1", KeyEnter()},
       "1",
       FieldEnd::kEnter},
      {"digits and signs pass", 5, {"-1.5", KeyEnter()}, "-1.5", FieldEnd::kEnter},
      {"overwrite inside text",
       5,
       {"abc", KeyLeft(), KeyLeft(), "x", KeyEnter()},
       "AXC",
       FieldEnd::kEnter},
      {"gap filled with blanks",
       6,
       {"a", KeyRight(), KeyRight(), "b", KeyEnter()},
       "A  B",
       FieldEnd::kEnter},
      {"right stops one past the field",
       3,
       {KeyRight(), KeyRight(), KeyRight(), KeyRight(), "z", KeyEnter()},
       "",
       FieldEnd::kEnter},
      {"backspace", 4, {"abc", kBackspace, KeyEnter()}, "AB", FieldEnd::kEnter},
      {"backspace at the first column",
       4,
       {"ab", Scan(ScanCode::kHome), kBackspace, KeyEnter()},
       "AB",
       FieldEnd::kEnter},
      {"delete",
       4,
       {"abc", Scan(ScanCode::kHome), Scan(ScanCode::kDelete), KeyEnter()},
       "BC",
       FieldEnd::kEnter},
      {"delete past the text",
       4,
       {"abc", Scan(ScanCode::kDelete), KeyEnter()},
       "ABC",
       FieldEnd::kEnter},
      {"Ctrl-G", 4, {"abc", Scan(ScanCode::kHome), Ctrl('G'), KeyEnter()}, "BC", FieldEnd::kEnter},
      {"Ctrl-S and Ctrl-D",
       5,
       {"abc", Ctrl('S'), Ctrl('S'), Ctrl('D'), "x", KeyEnter()},
       "ABX",
       FieldEnd::kEnter},
      {"End",
       5,
       {"abc", Scan(ScanCode::kHome), Scan(ScanCode::kEnd), "d", KeyEnter()},
       "ABCD",
       FieldEnd::kEnter},
      {"Ctrl-End",
       5,
       {"abcd", Scan(ScanCode::kHome), KeyRight(), Scan(ScanCode::kCtrlEnd), KeyEnter()},
       "A",
       FieldEnd::kEnter},
      {"Ctrl-Q Y",
       5,
       {"abcd", Scan(ScanCode::kHome), KeyRight(), Ctrl('Q'), "y", KeyEnter()},
       "A",
       FieldEnd::kEnter},
      {"Ctrl-Q Ctrl-Y",
       5,
       {"abcd", KeyLeft(), Ctrl('Q'), Ctrl('Y'), KeyEnter()},
       "ABC",
       FieldEnd::kEnter},
      {"Ctrl-Q S", 5, {"abc", Ctrl('Q'), "s", "x", KeyEnter()}, "XBC", FieldEnd::kEnter},
      {"Ctrl-Q D",
       5,
       {"abc", Scan(ScanCode::kHome), Ctrl('Q'), Ctrl('D'), "d", KeyEnter()},
       "ABCD",
       FieldEnd::kEnter},
      {"Ctrl-Q then an unknown key",
       5,
       {"ab", Ctrl('Q'), "k", "c", KeyEnter()},
       "ABC",
       FieldEnd::kEnter},
      {"Ctrl-V inserts",
       5,
       {"abc", Scan(ScanCode::kHome), Ctrl('V'), "x", KeyEnter()},
       "XABC",
       FieldEnd::kEnter},
      {"Insert key inserts",
       5,
       {"abc", Scan(ScanCode::kHome), Scan(ScanCode::kInsert), "xy", KeyEnter()},
       "XYABC",
       FieldEnd::kEnter},
      {"Insert twice overwrites",
       5,
       {"abc", Scan(ScanCode::kHome), Scan(ScanCode::kInsert), Scan(ScanCode::kInsert), "x",
        KeyEnter()},
       "XBC",
       FieldEnd::kEnter},
      {"special keys without meaning",
       4,
       {"a", kTab, Ctrl('C'), Ctrl('R'), Scan(ScanCode::kPageDown), Scan(59), "b", KeyEnter()},
       "AB",
       FieldEnd::kEnter},
      {"full field ends at once", 3, {"abcd"}, "ABC", FieldEnd::kEnter},
  };
  for (const auto& c : cases) {
    // Starting again drops unread keys, such as the d that a field of three leaves from "abcd",
    // and keeps an insert mode switched on by one case out of the next.
    StartHeadlessConsole();
    Script(c.keys);
    Locate(5, 10);
    const FieldResult answer = ReadField(c.width);
    const std::string& text = answer.text;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(answer.ending, c.ending) << c.name;
    EXPECT_EQ(CursorRow(), 6) << c.name;  // the line ended
    EXPECT_EQ(CursorCol(), 1) << c.name;
    // Compares one column more than the field's width, so a character written past its end shows
    // up. For AXC in five columns, the text must be followed by 5 - 3 + 1 = 3 blanks.
    EXPECT_EQ(ScreenRowText(5).substr(9, static_cast<size_t>(c.width) + 1),
              text + std::string(static_cast<size_t>(c.width) - text.size() + 1, ' '))
        << c.name;
  }
}

TEST_F(FieldInputTest, ReadFieldScreenAndSettings) {
  std::vector<std::string> rows;
  // Index 19 is screen column 20, where the field starts. Five characters cover its four columns
  // and the one after it.
  SetKeyWaitObserver([&] { rows.push_back(ScreenRowText(3).substr(19, 5)); });
  Script({"ab", kTab, KeyEnter()});
  Locate(3, 20);
  EXPECT_EQ(ReadField(4).text, "AB");
  // Four keys make four waits: before a, before b, before Tab and before Enter. The last two are
  // equal because Tab changes nothing here, and it makes no beep either.
  EXPECT_EQ(rows, (std::vector<std::string>{"     ", "A    ", "AB   ", "AB   "}));
  EXPECT_EQ(ScreenAttr(3, 20), MakeAttr(15, 0));
  // Column 23 is the last of the four and holds no text, so the field's colour must cover its
  // unused part as well.
  EXPECT_EQ(ScreenAttr(3, 23), MakeAttr(15, 0));
  EXPECT_EQ(BeepCount(), 0);
}

// The raw editor with its settings as a caller may choose them.
struct EditorRun {
  // Padded with blanks to the full width, so the expected strings also show where the text stops;
  // used holds the length before the padding.
  std::string text;
  int used = 0;
  FieldEnd ending = FieldEnd::kEnter;
  Key specialKey;
  std::vector<int> cursorColumns;  // the cursor's screen column at each key wait
  std::vector<bool> cursorShown;
  std::vector<std::string> fieldAtWaits;
};

// The options the editor's tests start from: every class of character, yellow on blue.
FieldOptions EditorOptions() {
  FieldOptions options;
  options.classMask = 63;
  options.attr = MakeAttr(14, 1);
  return options;
}

// Runs EditField at row 8, column 10, and gathers what each key wait showed along with the result.
// The initial text must not be longer than the width, or the padding below would be given a
// negative length.
EditorRun RunEditor(const std::string& initial, int width, const std::vector<Step>& keys,
                    const FieldOptions& options = EditorOptions()) {
  EditorRun run;
  SetKeyWaitObserver([&] {
    run.cursorColumns.push_back(CursorCol());
    run.cursorShown.push_back(CursorShown());
    run.fieldAtWaits.push_back(ScreenRowText(8).substr(9, static_cast<size_t>(width)));
  });
  Script(keys);
  Locate(8, 10);
  const FieldResult result = EditField(initial, width, options);
  run.used = static_cast<int>(result.text.size());
  run.text = result.text + std::string(static_cast<size_t>(width - run.used), ' ');
  run.ending = result.ending;
  run.specialKey = result.specialKey;
  // The observer refers to run and width, which end with this call, so it has to be removed before
  // returning.
  SetKeyWaitObserver(nullptr);
  return run;
}

// Start columns count from 1. From column 2 of "ABC DEF" Ctrl-T removes BC and leaves the blank,
// giving "A DEF". On a blank it removes the whole run of blanks, so one or three of them both give
// ABCDEF. With start column 0 there is nothing for it to delete and ABC stays.
TEST_F(FieldInputTest, DeleteWord) {
  FieldOptions options = EditorOptions();
  options.finishWhenFull = false;
  options.startColumn = 2;
  EXPECT_EQ(RunEditor("ABC DEF", 10, {Ctrl('T'), KeyEnter()}, options).text, "A DEF     ");
  options.startColumn = 4;
  EXPECT_EQ(RunEditor("ABC DEF", 10, {Ctrl('T'), KeyEnter()}, options).text, "ABCDEF    ");
  EXPECT_EQ(RunEditor("ABC   DEF", 10, {Ctrl('T'), KeyEnter()}, options).text, "ABCDEF    ");
  options.startColumn = 0;
  EXPECT_EQ(RunEditor("ABC", 10, {Ctrl('T'), KeyEnter()}, options).text, "ABC       ");
}

TEST_F(FieldInputTest, WordMoves) {
  FieldOptions options = EditorOptions();
  options.finishWhenFull = false;
  // Field from column 10: field position p is screen column 9 + p.
  EditorRun left =
      RunEditor("AB CD EF", 10,
                {Ctrl('A'), Ctrl('A'), Scan(ScanCode::kCtrlLeft), Ctrl('A'), KeyEnter()}, options);
  // With no start column set, the cursor begins after the eight characters, at column 18. Each
  // move goes to the start of a word: E at 16, C at 13, A at 10, and a further move stays there.
  EXPECT_EQ(left.cursorColumns, (std::vector<int>{18, 16, 13, 10, 10}));
  options.startColumn = 1;
  EditorRun right =
      RunEditor("AB CD EF", 10,
                {Ctrl('F'), Scan(ScanCode::kCtrlRight), Ctrl('F'), Ctrl('F'), KeyEnter()}, options);
  // Beyond the last word's start, the move goes to the last character, F at column 17, and not to
  // the place after it. Another move stays on 17.
  EXPECT_EQ(right.cursorColumns, (std::vector<int>{10, 13, 16, 17, 17}));
  EditorRun spaced = RunEditor("AB   CD", 8, {Ctrl('F'), Ctrl('A'), KeyEnter()}, options);
  // Three blanks are crossed in one move: C is at position 6, which is column 15.
  EXPECT_EQ(spaced.cursorColumns, (std::vector<int>{10, 15, 10}));
}

TEST_F(FieldInputTest, ReturnSpecialKeys) {
  struct Case {
    std::vector<Step> keys;
    FieldEnd ending;
    Key specialKey;  // as its extended key
  };
  const FieldEnd kSpecial = FieldEnd::kSpecialKey;
  // Pairs of keys with one meaning must report the same key, so a caller has to test for only one:
  // Ctrl-C gives Page Down (81) and Ctrl-R gives Page Up (73). After Ctrl-Q, a plain letter and
  // its control form count alike. Tab has an ending of its own and leaves specialKey empty.
  const std::vector<Case> cases = {
      {{Ctrl('C')}, kSpecial, Scan(81)},
      {{Ctrl('R')}, kSpecial, Scan(73)},
      {{Scan(ScanCode::kPageDown)}, kSpecial, Scan(81)},
      {{Scan(ScanCode::kPageUp)}, kSpecial, Scan(73)},
      {{Ctrl('Q'), "c"}, kSpecial, Scan(118)},
      {{Ctrl('Q'), Ctrl('C')}, kSpecial, Scan(118)},
      {{Ctrl('Q'), "R"}, kSpecial, Scan(132)},
      {{Scan(ScanCode::kCtrlPageUp)}, kSpecial, Scan(132)},
      {{Scan(59)}, kSpecial, Scan(59)},
      {{kTab}, FieldEnd::kTab, Key{}},
      {{KeyUp()}, kSpecial, Scan(72)},
  };
  FieldOptions options = EditorOptions();
  options.endsOnSpecialKeys = true;
  options.finishWhenFull = false;
  options.tabFinishes = true;
  for (const auto& c : cases) {
    EditorRun run = RunEditor("AB", 4, c.keys, options);
    const int scan = static_cast<int>(c.specialKey.scan);
    EXPECT_EQ(run.ending, c.ending) << scan;
    EXPECT_EQ(run.specialKey, c.specialKey) << scan;
    // Leaving by a special key keeps the text typed so far, so a caller can act on the key without
    // losing it.
    EXPECT_EQ(run.used, 2);
    EXPECT_EQ(run.text, "AB  ");
  }
}

TEST_F(FieldInputTest, MustFillAndFullField) {
  FieldOptions options = EditorOptions();
  options.beepRefused = true;
  options.beepFull = true;
  options.finishWhenFull = false;
  options.upperCase = false;
  options.tabFinishes = true;
  // Copied before startColumn is changed below, so only the later overwrite run starts at column
  // 2.
  FieldOptions mustFill = options;
  mustFill.mustFill = true;
  // Enter, Escape and Tab do not leave an unfilled field; lower case stays lower case.
  EditorRun filled =
      RunEditor("", 3, {"ab", KeyEnter(), KeyEscape(), kTab, "c", KeyEnter()}, mustFill);
  EXPECT_EQ(filled.text, "abc");
  EXPECT_EQ(filled.ending, FieldEnd::kEnter);
  EXPECT_EQ(filled.fieldAtWaits.front(), "___");  // an empty fill setting shows "_"

  // Overwrite replaces inside a full field; insert refuses (and beeps); past the end refuses.
  options.startColumn = 2;
  // In this full field x replaces the B. Ctrl-V turns insert on, so y would need a fourth column
  // and is refused; End then moves past the text, where z is refused too.
  EditorRun overwrite =
      RunEditor("ABC", 3, {"x", Ctrl('V'), "y", Scan(ScanCode::kEnd), "z", KeyEnter()}, options);
  EXPECT_EQ(overwrite.text, "AxC");
  // The count runs from the start of the test, so it covers both runs: y and z account for the two
  // beeps, and the Enter, Escape and Tab refused in the first run were silent.
  EXPECT_EQ(BeepCount(), 2);
  EXPECT_EQ(overwrite.cursorShown.back(), false);  // hidden one past the full field
  EXPECT_EQ(overwrite.cursorShown.front(), true);
  EXPECT_TRUE(InsertMode());  // the insert mode carries over

  // A refused class beeps when asked to.
  StartHeadlessConsole();
  FieldOptions digits = EditorOptions();
  // This mask lets digits through and refuses letters, so of "1a2" only the a is dropped, with one
  // beep.
  digits.classMask = 2;
  digits.beepRefused = true;
  EditorRun digitsOnly = RunEditor("", 4, {"1a2", KeyEnter()}, digits);
  EXPECT_EQ(digitsOnly.text, "12  ");
  EXPECT_EQ(BeepCount(), 1);
}

TEST_F(FieldInputTest, CursorAndScreenRestored) {
  // An unusual shape and a hidden cursor, so that the checks at the end can tell a restored cursor
  // from a default one.
  SetCursorShape(2, 5);
  ShowCursor(false);
  FieldOptions options = EditorOptions();
  options.finishWhenFull = false;
  std::vector<CursorShape> shapes;
  SetKeyWaitObserver([&] { shapes.push_back(GetCursorShape()); });
  // From the place after F, three Lefts reach the D and Ctrl-End deletes DEF. Ctrl-V comes last
  // before Enter, so only the sixth wait sees the insert cursor.
  QueueKeys({KeyLeft(), KeyLeft(), KeyLeft(), Scan(ScanCode::kCtrlEnd), Ctrl('V'), KeyEnter()});
  // Marks on the field's columns show whether the editor repaints cells that end up without text.
  WriteAt("######", 8, 10, MakeAttr(7, 0));
  Locate(8, 10);
  const FieldResult result = EditField("ABCDEF", 6, options);
  const std::string buffer = result.text + std::string(6 - result.text.size(), ' ');
  const int used = static_cast<int>(result.text.size());
  ASSERT_EQ(shapes.size(), 6u);
  EXPECT_EQ(shapes[0].startLine, 6);  // overwrite: the bottom two lines of the cell
  EXPECT_EQ(shapes[0].endLine, 7);
  EXPECT_EQ(shapes[5].startLine, 4);  // insert: the bottom four
  EXPECT_EQ(buffer, "ABC   ");
  EXPECT_EQ(used, 3);
  EXPECT_EQ(ScreenRowText(8).substr(9, 7), "ABC    ");
  EXPECT_EQ(ScreenAttr(8, 15), MakeAttr(14, 1));
  EXPECT_EQ(CursorRow(), 8);
  // EditField puts the cursor back at the field's first column, unlike ReadField, which ends the
  // line.
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_EQ(GetCursorShape().startLine, 2);
  EXPECT_EQ(GetCursorShape().endLine, 5);
  EXPECT_FALSE(CursorShown());
}

// A field without columns must still end, with Enter and empty text, even though a letter is
// queued ahead of the Enter.
TEST_F(FieldInputTest, ZeroWidthFieldFinishes) {
  EditorRun run = RunEditor("", 0, {"a", KeyEnter()});
  EXPECT_EQ(run.ending, FieldEnd::kEnter);
  EXPECT_EQ(run.used, 0);
  EXPECT_EQ(run.text, "");
}

TEST_F(FieldInputTest, NumberFieldFinishesOnlyOnEnterOrEsc) {
  // ReadField finishes when full and leaves the rest for the next question; the number field
  // refuses what does not fit and waits for Enter.
  Script({"100.5", KeyEnter()});
  FieldResult answer = ReadField(4);
  EXPECT_EQ(answer.text, "100.");
  EXPECT_EQ(answer.ending, FieldEnd::kEnter);
  // The fourth character, the point, ends the field, so the 5 and the Enter stay queued and would
  // answer the next question.
  EXPECT_EQ(KeysLeft(), 2u);

  StartHeadlessConsole();
  Script({"100.5", KeyEnter()});
  answer = ReadFieldUntilEnter(4);
  EXPECT_EQ(answer.text, "100.");
  EXPECT_EQ(answer.ending, FieldEnd::kEnter);
  EXPECT_EQ(KeysLeft(), 0u);

  StartHeadlessConsole();
  // Letters are accepted by this field too, and Escape returns the text typed so far, so callers
  // have to look at the ending before using it.
  Script({"1e2", kKeyEscape});
  answer = ReadFieldUntilEnter(7);
  EXPECT_EQ(answer.text, "1E2");
  EXPECT_EQ(answer.ending, FieldEnd::kEscape);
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
  FieldOptions options;
  options.classMask = 63;
  options.attr = MakeAttr(15, 0);
  // The field holds eight characters but shows five, so the window has to move to keep the cursor
  // in sight.
  options.visibleWidth = 5;
  options.fill = ' ';
  options.finishWhenFull = false;
  options.upperCase = false;
  // The sixth mark stands just outside the window and has to survive every redraw.
  WriteAt("######", 8, 10, MakeAttr(7, 0));
  Script({"abcdefg", KeyLeft(), Scan(ScanCode::kHome), Scan(ScanCode::kEnd), "h", "i", KeyEnter()});
  Locate(8, 10);
  const FieldResult result = EditField("", 8, options);
  SetKeyWaitObserver(nullptr);
  EXPECT_EQ(result.ending, FieldEnd::kEnter);
  EXPECT_EQ(result.text, "abcdefgh");  // the ninth key does not fit and is refused
  EXPECT_EQ(result.text.size(), 8u);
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
  ASSERT_EQ(shown.size(), 13u);
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k].substr(0, 6), expected[k]) << k;
  EXPECT_EQ(columns[7], 14);
  EXPECT_EQ(columns[8], 13);
  EXPECT_EQ(columns[9], 10);
  EXPECT_TRUE(visible[10]);
  EXPECT_FALSE(visible[11]);
  EXPECT_EQ(ScreenRowText(8).substr(14, 1), "#");
}

}  // namespace
