/*
 * Runs the bet review and the open pick list on a headless console and compares the rows, colours
 * and totals they leave with expected text. The review tests keep one order: fill the packet or
 * write a bet file, install it, queue the keys, call ReviewBets, then read the screens recorded at
 * its key waits. The keys must be queued before the call because the review asks for them while it
 * runs. Small builders make the bet records and the fixed-width pieces of the expected rows.
 * Screen rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/open_picks.h"
#include "services/text_forms.h"
#include "views/review_bets.h"
#include "views/views_fixture.h"

namespace {

// Result codes as the review shows them: 0 is still open (n/a), 1 won, 2 lost, 3 tied. The spread
// is given without a sign; the row gets its minus when team equals favorite and its plus
// otherwise.
StraightBetRecord Straight(int game, int team, int favorite, float spread, int result, int amount) {
  StraightBetRecord bet;
  bet.game = static_cast<int16_t>(game);
  bet.team = static_cast<int16_t>(team);
  bet.favoriteTeam = static_cast<int16_t>(favorite);
  bet.spread = spread;
  bet.result = static_cast<int16_t>(result);
  bet.amount = amount;
  return bet;
}

// Side '*' picks a team, and points is then the spread. 'O' and 'U' pick over or under, with
// points as the game's total and team and favorite left at 0.
ComboPick Pick(int game, int team, int favorite, char side, float points, int result) {
  ComboPick pick;
  pick.game = static_cast<int16_t>(game);
  pick.team = static_cast<int16_t>(team);
  pick.favoriteTeam = static_cast<int16_t>(favorite);
  pick.side = side;
  pick.points = points;
  pick.result = static_cast<int16_t>(result);
  return pick;
}

ComboBet Combo(int amount, int result, std::vector<ComboPick> picks) {
  ComboBet bet;
  bet.header.amount = amount;
  bet.header.result = static_cast<int16_t>(result);
  // The count must be taken before picks is moved from on the next line. Tests that need a header
  // at odds with its picks overwrite pickCount afterwards.
  bet.header.pickCount = static_cast<int16_t>(picks.size());
  bet.picks = std::move(picks);
  return bet;
}

// Columns 64 to 79 of a row: 2 blanks, a text of 3 characters, 2 blanks, the net in 8, and 1
// blank. A text of another length would shift the net out of its column.
std::string ResultPart(const std::string& text, const std::string& net) {
  return "  " + text + "  " + RightJustify(net, 8) + " ";
}

// Columns 1 to 63 of a team bet. The line text must be 4 characters, such as " -3" and the half
// sign, so that ResultPart follows at column 64.
std::string TeamRow(int game, int amount, int team, const std::string& line) {
  return " " + RightJustify(std::to_string(game), 2) + "  $" +
         RightJustify(std::to_string(amount), 7) + "  " +
         FillTo("Team " + std::to_string(team), 42) + "  " + line;
}

class ReviewBetsTest : public ViewsFixture {
 protected:
  // Bets name these games from 1: game 1 has team 7 favoured by 3.5 over team 12, game 2 has team
  // 4 favoured by 7 over team 3 with a total of 44.5.
  ReviewBetsTest() { packet.games = {MakeGame(7, 12, 7, 3.5f, 41), MakeGame(3, 4, 4, 7, 44.5f)}; }
  // The last screen shown before the review's closing key prompt.
  static std::string LastScreen() { return ScreensAtKeyWaits().back(); }
};

// A $100 bet nets +100 when won, -110 when lost and -10 when tied, so the charge of a tenth is due
// on a tie too. Lost is therefore 110 + 10 = 120 and the net 100 - 120 = -20. The open $55 under
// bet adds to the amount bet, 355, but to neither won nor lost.
TEST_F(ReviewBetsTest, StraightBetRowsMoneyAndTotals) {
  packet.xStraight = {Straight(1, 7, 7, 3.5f, 1, 100), Straight(1, 12, 7, 3.5f, 2, 100),
                      Straight(2, 3, 4, 7, 3, 100)};
  OverUnderBetRecord over;
  over.game = 2;
  over.side = 'U';
  over.total = 44.5f;
  over.amount = 55;
  packet.xOver = {over};
  Install();
  QueueText("x");
  ReviewBets(sport);
  std::string screen = LastScreen();
  EXPECT_EQ(LineOf(screen, 1).substr(0, 58),
            std::string(22, ' ') + "PRO FOOTBALL Bets On File  - Card #7");
  EXPECT_EQ(LineOf(screen, 3).substr(0, 77),
            " Gm   Amount   Team(s)-Over/Under                          Line W/L/T     Net");
  const std::string half(1, kHalfSign);
  EXPECT_EQ(LineOf(screen, 4).substr(0, 79),
            TeamRow(1, 100, 7, " -3" + half) + ResultPart(" W ", "+100"));
  EXPECT_EQ(LineOf(screen, 5).substr(0, 79),
            TeamRow(1, 100, 12, " +3" + half) + ResultPart(" L ", "-110"));
  EXPECT_EQ(LineOf(screen, 6).substr(0, 79), TeamRow(2, 100, 3, " +7 ") + ResultPart(" T ", "-10"));
  EXPECT_EQ(LineOf(screen, 7).substr(0, 79),
            "  2  $     55  UNDER " + FillTo("T3-T4", 36) + "   44" + half + ResultPart("n/a", ""));
  EXPECT_EQ(LineOf(screen, 9).substr(0, 76),
            "Total Straight Bets : $355     Won : $100     Lost : $120     Net : $-20    ");
  EXPECT_EQ(LineOf(screen, 10).substr(0, 76),
            "     Total All Bets : $355     Won : $100     Lost : $120     Net : $-20    ");
  // ScreenAttr reads the console itself, not a recorded snapshot, so these checks need the last
  // listing to be still on it after ReviewBets returns. Bet rows differ in colour from one to the
  // next, and column 23 is where the total's dollar sign stands.
  EXPECT_EQ(ScreenAttr(4, 1), MakeAttr(0, 3));  // first bet black on cyan
  EXPECT_EQ(ScreenAttr(5, 79), MakeAttr(11, 1));
  EXPECT_EQ(ScreenAttr(9, 1), MakeAttr(3, 0));
  EXPECT_EQ(ScreenAttr(9, 23), MakeAttr(10, 0));
}

TEST_F(ReviewBetsTest, MoneyTooWideForItsColumnIsShownInThousandsNotCut) {
  // Amounts as the board's files may hold them: the rows and totals keep their columns.
  packet.xStraight = {Straight(1, 7, 7, 3.5f, 1, 123456789), Straight(1, 12, 7, 3.5f, 2, 100)};
  // The two-pick parlay pays 4 to 1 here: 22936900 * 4 = 91747600. Its stake has 8 digits for a
  // column of 7 and so becomes 22936K.
  packet.xParlay = {Combo(22936900, 1, {Pick(1, 7, 7, '*', 3.5f, 1), Pick(2, 3, 4, '*', 7, 1)})};
  Install();
  QueueText("xxx");
  ReviewBets(sport);
  const std::vector<std::string>& waits = ScreensAtKeyWaits();
  ASSERT_GE(waits.size(), 2u);
  const std::string& straight = waits[0];
  // Thousands are cut off, not rounded: 123456789 gives 123456K. The net total, 123456789 - 110 =
  // 123456679, comes out the same. The newline in the next search pins the net to the end of its
  // row, as trailing blanks are not part of the recorded text.
  EXPECT_NE(straight.find("  1  $123456K  Team 7 "), std::string::npos);
  EXPECT_NE(straight.find("   W   +123456K\n"), std::string::npos);
  EXPECT_NE(straight.find("Total Straight Bets : $123456K Won : $123456K Lost : $110     Net : "
                          "$123456K"),
            std::string::npos);
  const std::string& parlay = waits[1];
  // The net of 9 characters takes the blank in front of its column.
  EXPECT_NE(parlay.find("     $ 22936K  2 - P L A Y    P A R L A Y" + std::string(25, ' ') +
                        "W  +91747600\n"),
            std::string::npos);
  EXPECT_NE(parlay.find("Total Parlay Bets : $22936K  Won : $91747K"), std::string::npos);
}

TEST_F(ReviewBetsTest, WonParlayAndTeaserEachOnAFreshScreenAfterTheStraightBets) {
  // The odds are indexed by the number of picks, so the winning three-pick parlay of $50 nets 50 *
  // 6 = 300.
  packet.kavel.parlayOdds[3] = 6;
  packet.xStraight = {Straight(1, 7, 7, 3.5f, 0, 40)};
  // The parlay's own result decides its W and its money; the picks' results, here won, lost and
  // tied, show just on their own rows. Those rows leave the amount and net columns blank.
  packet.xParlay = {
      Combo(50, 1,
            {Pick(1, 7, 7, '*', 3.5f, 1), Pick(2, 0, 0, 'O', 44.5f, 2), Pick(2, 4, 4, '*', 7, 3)})};
  packet.xTeaser = {Combo(25, 1, {Pick(1, 12, 7, '*', 2.5f, 1), Pick(2, 3, 4, '*', 13, 1)})};
  Install();
  QueueText("abc");
  ReviewBets(sport);
  const std::vector<std::string>& screens = ScreensAtKeyWaits();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_NE(LineOf(screens[0], 4).find("Team 7"), std::string::npos);
  EXPECT_EQ(LineOf(screens[0], 5), std::string(80, ' '));
  EXPECT_NE(LineOf(screens[0], 6).find("Total Straight Bets : $40"), std::string::npos);

  const std::string half(1, kHalfSign);
  EXPECT_EQ(
      LineOf(screens[1], 4).substr(0, 79),
      "     $     50  " + FillTo("3 - P L A Y    P A R L A Y", 48) + ResultPart(" W ", "+300"));
  EXPECT_EQ(LineOf(screens[1], 5).substr(0, 79), "  1" + std::string(10, ' ') + "  " +
                                                     FillTo("Team 7", 42) + "   -3" + half +
                                                     ResultPart(" W ", ""));
  EXPECT_EQ(LineOf(screens[1], 6).substr(0, 79), "  2" + std::string(10, ' ') + "  OVER  " +
                                                     FillTo("T3-T4", 36) + "   44" + half +
                                                     ResultPart(" L ", ""));
  EXPECT_EQ(Cols(LineOf(screens[1], 7), 60, 68), " -7    T ");
  EXPECT_NE(LineOf(screens[1], 9).find("  Total Parlay Bets : $50      Won : $300"),
            std::string::npos);

  EXPECT_EQ(
      LineOf(screens[2], 4).substr(0, 79),
      "     $     25  " + FillTo("2 - P L A Y    T E A S E R", 48) + ResultPart(" W ", "+20"));
  EXPECT_EQ(Cols(LineOf(screens[2], 5), 60, 63), " +2" + half);
  EXPECT_NE(LineOf(screens[2], 8).find("  Total Teaser Bets : $25      Won : $20"),
            std::string::npos);
  // The grand total comes after the last section and adds up all three: 40 + 50 + 25 = 115 bet,
  // 300 + 20 = 320 won.
  EXPECT_NE(LineOf(screens[2], 9).find("     Total All Bets : $115     Won : $320"),
            std::string::npos);
  EXPECT_EQ(ScreenAttr(4, 79), MakeAttr(14, 4));
  EXPECT_EQ(ScreenAttr(5, 1), MakeAttr(0, 3));
  EXPECT_EQ(ScreenAttr(6, 1), MakeAttr(11, 1));
}

// Consecutive game numbers make each row recognisable, and the flat amount of 10 lets a total tell
// how many bets were counted.
std::vector<StraightBetRecord> Bets(int first, int count) {
  std::vector<StraightBetRecord> bets;
  for (int game = first; game < first + count; ++game)
    bets.push_back(Straight(game, 1, 0, 0, 0, 10));
  return bets;
}

// The first 13 columns of a row made from Bets. The first 6 of them, up to the dollar sign,
// identify the game whatever its amount.
std::string BetRowStart(int game) {
  return " " + RightJustify(std::to_string(game), 2) + "  $     10";
}

// The review lists the plain file before the board's file and asks after 14 records if more of the
// same file follow. With 16 plain and 2 board bets, N drops games 15 and 16 but still lists 17 and
// 18, for 16 * 10 = 160; Enter lists all 18, for 180. With 12 and 2 the fourteenth record is the
// last, so nothing is asked.
TEST_F(ReviewBetsTest, MorePromptAfterFourteenBets) {
  struct Case {
    const char* what;
    int plainBets;
    int zeroAmountBets;  // records of amount 0 after the plain bets: never shown, still counted
    int boardBets;
    std::string answer;
    bool prompted;
    std::vector<int> shownLast;
    std::vector<int> neverShown;
    const char* amountBet;
  };
  std::vector<Case> cases = {
      {"N skips the rest of the plain file only", 16, 0, 2, "N", true, {17, 18}, {15, 16}, "$160"},
      {"Enter goes on with the same file", 16, 0, 2, "", true, {15, 16, 17, 18}, {}, "$180"},
      {"no prompt after the last record", 12, 0, 2, "", false, {17, 18}, {}, "$140"},
      {"a record of amount 0 still counts", 14, 1, 0, "", true, {}, {15}, "$140"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    packet.xStraight = Bets(17, c.boardBets);
    // Clears the board bets of the case before, so that the last case, which has none, does not
    // pick up old ones.
    std::filesystem::remove(dir.Join("XSTRAIT.007"));
    Install();
    std::vector<StraightBetRecord> plain = Bets(1, c.plainBets);
    for (StraightBetRecord zero : Bets(c.plainBets + 1, c.zeroAmountBets)) {
      zero.amount = 0;
      plain.push_back(zero);
    }
    WriteFileBytes(dir.Join("STRAIT.007"), EncodeStraightBets(plain));
    // The recording has to begin anew for each case: the second shows game 15, while the fourth
    // requires that no recorded screen has it.
    StartHeadlessConsole();
    if (c.prompted) {
      if (c.answer.empty())
        QueueKey(KeyEnter());
      else
        QueueText(c.answer);
    }
    QueueText("x");
    ReviewBets(sport);
    EXPECT_EQ(KeysLeft(), 0u);
    const std::string* more = ScreenWith("More? : [Y/N]");
    ASSERT_EQ(more != nullptr, c.prompted);
    if (more) {
      // Rows 4 to 17 hold the 14 bets, so the fourteenth stands on row 17 when the question
      // appears.
      EXPECT_EQ(Cols(LineOf(*more, 17), 1, 13), BetRowStart(14));
    }
    std::string last = ScreensAtKeyWaits().back();
    for (int game : c.shownLast) EXPECT_NE(last.find(BetRowStart(game)), std::string::npos) << game;
    for (int game : c.neverShown) {
      for (const std::string& screen : ScreensAtKeyWaits()) {
        // Compares the game number and dollar sign alone, since a record of amount 0 would not
        // match the $10 in the full row start.
        EXPECT_EQ(screen.find(BetRowStart(game).substr(0, 6)), std::string::npos) << game;
      }
    }
    EXPECT_NE(last.find(std::string("Total Straight Bets : ") + c.amountBet), std::string::npos);
  }
}

// An entry with a pick count of 0 ends the parlay listing, which hides the valid $20 entry behind
// it. Parlays of amount 0 are passed over instead, and then the message starts at column 1 rather
// than 35. No total line appears in these cases.
TEST_F(ReviewBetsTest, NothingToShowSaysNoBetsMade) {
  struct Case {
    const char* what;
    std::vector<ComboBet> parlays;
    int messageRow;
    std::string message;
  };
  std::vector<Case> cases = {
      {"no bet files", {}, 5, std::string(34, ' ') + "No Bets Made"},
      {"parlays of amount 0 only", {Combo(0, 1, {Pick(1, 7, 7, '*', 3.5f, 1)})}, 5, "No Bets Made"},
      {"first entry without picks hides the rest",
       {Combo(10, 0, {}), Combo(20, 0, {Pick(1, 7, 7, '*', 3.5f, 0)})},
       5,
       std::string(34, ' ') + "No Bets Made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    packet.xParlay = c.parlays;
    Install();
    StartHeadlessConsole();
    QueueText("x");
    ReviewBets(sport);
    EXPECT_EQ(LineOf(ScreenText(), c.messageRow), FillTo(c.message, 80));
    EXPECT_EQ(ScreenText().find("Total"), std::string::npos);
  }
}

// The first file's second entry announces 5 picks but holds 1, so the listing stops before it and
// the total stays at $20. In the second file the entry with count -3 is passed over and its $40
// not counted: the good entries around it give 20 + 20 = 40, where counting it would give 80.
TEST_F(ReviewBetsTest, DamagedParlayFileEndsItsListingCleanly) {
  ComboBet good = Combo(20, 0, {Pick(1, 7, 7, '*', 3.5f, 0), Pick(2, 4, 4, '*', 7, 0)});
  ComboBet pastEnd = Combo(30, 0, {Pick(1, 7, 7, '*', 3.5f, 0)});
  pastEnd.header.pickCount = 5;
  std::string bytes = EncodeComboBets({good, pastEnd});
  std::string negative = EncodeComboBets({good});
  ComboBet minus = Combo(40, 0, {});
  minus.header.pickCount = -3;
  negative += EncodeComboBets({minus}) + EncodeComboBets({good});
  // A negative count has no picks, so the entry after it is listed as well.
  const struct {
    std::string file;
    const char* total;
  } cases[] = {{bytes, "  Total Parlay Bets : $20 "}, {negative, "  Total Parlay Bets : $40 "}};
  for (const auto& c : cases) {
    Install();
    WriteFileBytes(dir.Join("PARLAY.007"), c.file);
    StartHeadlessConsole();
    QueueText("x");
    ReviewBets(sport);
    std::string screen = ScreenText();
    EXPECT_NE(screen.find("2 - P L A Y    P A R L A Y"), std::string::npos);
    EXPECT_NE(screen.find(c.total), std::string::npos);
  }
}

// The list is drawn from the global openPicks, and the flag selects the teaser heading. The
// heading takes row 1 and the picks rows 2 and 3, within columns 9 to 72; the cursor ends on row
// 5, one blank row below.
TEST_F(ReviewBetsTest, OpenPickListRows) {
  Install();
  openPicks = {Pick(1, 12, 7, '*', 3.5f, 0), Pick(2, 0, 0, 'U', 47.5f, 0)};
  SetColour(7, 0);
  ClearScreen();
  OpenPickList(sport, true);
  const std::string half(1, kHalfSign);
  EXPECT_EQ(ScreenRowText(1).substr(0, 72),
            std::string(29, ' ') + "T E A S E R    B E T S" + std::string(21, ' '));
  EXPECT_EQ(ScreenRowText(2).substr(0, 72),
            std::string(8, ' ') + " Game # 1      " + FillTo("Team 12", 42) + "   +3" + half + " ");
  EXPECT_EQ(ScreenRowText(3).substr(0, 72), std::string(8, ' ') + " Game # 2      UNDER " +
                                                FillTo("T3-T4", 36) + "   47" + half + " ");
  EXPECT_EQ(ScreenAttr(1, 9), MakeAttr(15, 4));
  EXPECT_EQ(ScreenAttr(2, 9), MakeAttr(0, 7));
  EXPECT_EQ(ScreenAttr(3, 72), MakeAttr(0, 2));
  EXPECT_EQ(CursorRow(), 5);
  // With no open picks the list draws nothing, not even its heading: the text is 25 empty rows.
  // Clearing also keeps the picks out of later tests, since openPicks is shared.
  openPicks.clear();
  ClearScreen();
  OpenPickList(sport, false);
  EXPECT_EQ(ScreenText(), std::string(25, '\n'));
}

}  // namespace
