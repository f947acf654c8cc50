#include "views/review_bets.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/field_input.h"
#include "console/help.h"
#include "console/messages.h"
#include "console/paging.h"
#include "data/bet_files.h"
#include "data/bet_stream.h"
#include "data/offline_data.h"
#include "data/open_picks.h"
#include "data/payoffs.h"
#include "data/schedule_file.h"
#include "services/colours.h"
#include "services/record_file.h"
#include "services/screen.h"
#include "services/text_forms.h"
#include "views/schedule_view.h"

namespace {

constexpr int kBetsPerScreen = 14;
constexpr int kFirstParlayPicks = 2;
constexpr int kLastParlayPicks = 10;

// Sums are kept wide so that a damaged file with huge amounts cannot overflow them; they are
// shown held inside the 32-bit range.
struct Money {
  int64_t amountBet = 0;
  int64_t won = 0;
  int64_t lost = 0;
};

struct Review {
  std::vector<GameRecord> games;
  std::vector<ComboPick> picks;  // of the parlay or teaser being shown
  Money straight;
  Money parlays;
  Money teasers;
  int betsShown = 0;
  int parlaysShown = 0;
  int teasersShown = 0;
  int64_t straightRecords = 0;
  int64_t overUnderRecords = 0;
};

int32_t Held32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string ResultText(int16_t code) {
  switch (code) {
    case kResultOpen: return "n/a";
    case kResultWon: return " W ";
    case kResultLost: return " L ";
    case kResultTie: return " T ";
    default: return " ? ";
  }
}

// The net may use one of the blanks in front of its column; a wider one is shown in thousands.
std::string ResultPart(int16_t code, const std::string& net) {
  return "  " + ResultText(code) + " " + RightJustifyNumber(net, 9) + " ";
}

// A straight bet lost pays the amount and a tenth more; a tie pays the tenth.
std::string StraightNet(int16_t result, int32_t amount, Money& money) {
  int64_t cost = 0;
  switch (result) {
    case kResultWon: money.won += amount; return "+" + LongText(amount);
    case kResultLost: cost = StraightLossCost(amount); break;
    case kResultTie: cost = StraightTieCost(amount); break;
    default: return "";
  }
  money.lost += cost;
  return "-" + LongText(Held32(cost));
}

// A parlay or teaser lost or tied loses its amount.
std::string ComboNet(int16_t result, int32_t amount, int32_t win, Money& money) {
  switch (result) {
    case kResultWon: money.won += win; return "+" + LongText(win);
    case kResultLost:
    case kResultTie: money.lost += amount; return "-" + LongText(amount);
    default: return "";
  }
}

// Parlays of a pick count without odds never come from the board; they win nothing here.
int32_t ParlayWinFor(const OfflineData& data, int32_t amount, int pickCount) {
  if (pickCount < kFirstParlayPicks || pickCount > kLastParlayPicks) return 0;
  return ParlayWin(data, amount, pickCount);
}

std::string GameText(int16_t game) { return " " + RightJustify(IntText(game), 2); }
std::string AmountText(int32_t amount) { return "  $" + RightJustifyNumber(LongText(amount), 7); }
std::string TeamColumn(const OfflineData& data, int team) {
  return "  " + FillTo(PaddedTeamName(data, team), 42);
}

// The line of a team bet or pick: minus for the favourite, plus for the other side.
std::string BetLineText(int team, int favoriteTeam, float points) {
  if (favoriteTeam != 0 && team == favoriteTeam) {
    return RightJustify("   -" + HalfPointText(points), 4);
  }
  if (favoriteTeam != 0) return RightJustify("   +" + HalfPointText(points), 4);
  return "Even";
}

std::string SideText(char side) {
  if (side == 'O') return "  OVER ";
  if (side == 'U') return "  UNDER";
  return "  ";
}

bool IsOverUnder(char side) { return side == 'O' || side == 'U'; }

// A game number outside the card gives the teams of an empty record (no names).
std::string MatchupText(const OfflineData& data, const std::vector<GameRecord>& games, int game,
                        bool names) {
  GameRecord record;
  if (game >= 1 && game <= static_cast<int>(games.size())) record = games[game - 1];
  if (names) {
    return TeamName(data, record.visitorTeam).substr(0, 18) + "-" +
           TeamName(data, record.homeTeam).substr(0, 18);
  }
  return TeamAbbrev(data, record.visitorTeam) + "-" + TeamAbbrev(data, record.homeTeam);
}

std::string OverUnderText(char side, const std::string& matchup, float points) {
  return SideText(side) + " " + FillTo(matchup, 36) + "  " + RightJustify(HalfPointText(points), 4);
}

void DrawReviewHead(const LoadedSport& sport) {
  SetColour(kWhite, kBlack);
  ClearScreen();
  const std::string& name = sport.data.sportName;
  std::string card = IntText(sport.card);
  std::string title = name + " Bets On File " + " - Card #" + card;
  SetColour(kYellow, kBlack);
  PrintBlanks(std::max(0, (80 - static_cast<int>(title.size())) / 2));
  Print(name);
  SetForeground(kBrightWhite);
  Print(" Bets On File ");
  SetForeground(kLightCyan);
  Print(" - Card #");
  SetForeground(kLightMagenta);
  PrintLine(card);
  PrintLine();
  SetColour(kWhite, kBlack);
  PrintLine(" Gm   Amount   Team(s)-Over/Under                          Line W/L/T     Net");
}

void PrintTotalsLine(std::string_view label, const Money& money) {
  auto value = [](int64_t amount) {
    SetForeground(kLightGreen);
    Print(FillTo(NumberInWidth("$" + LongText(Held32(amount)), 8), 8));
    SetForeground(kCyan);
  };
  PrintLine();
  SetColour(kCyan, kBlack);
  Print(label);
  value(money.amountBet);
  Print(" Won : ");
  value(money.won);
  Print(" Lost : ");
  value(money.lost);
  Print(" Net : ");
  value(money.won - money.lost);
}

// After every straight row: a full screen asks whether to go on. False when the player
// answered "N", which skips the rest of the file being listed.
bool PageCheck(const LoadedSport& sport, Review& review) {
  int64_t records = review.straightRecords + review.overUnderRecords;
  if (review.betsShown > 0 && review.betsShown < records &&
      review.betsShown % kBetsPerScreen == 0) {
    if (MorePrompt() == "N") return false;
    DrawReviewHead(sport);
  }
  return true;
}

// The rows of one straight file, read a record at a time. The answer "N" at a full screen
// skips the rest of the file.
void ListStraightBets(const LoadedSport& sport, std::string_view base, Review& review) {
  ForEachBet<StraightBetRecord>(BetFilePath(sport, base), [&](const StraightBetRecord& bet) {
    if (bet.amount <= 0) return true;
    ++review.betsShown;
    review.straight.amountBet += bet.amount;
    std::string net = StraightNet(bet.result, bet.amount, review.straight);
    RowColours(review.betsShown, 1);
    PrintLine(GameText(bet.game) + AmountText(bet.amount) + TeamColumn(sport.data, bet.team) +
              "  " + BetLineText(bet.team, bet.favoriteTeam, bet.spread) +
              ResultPart(bet.result, net));
    return PageCheck(sport, review);
  });
}

void ListOverUnderBets(const LoadedSport& sport, std::string_view base, Review& review) {
  const bool names = !sport.kind.pro;
  ForEachBet<OverUnderBetRecord>(BetFilePath(sport, base), [&](const OverUnderBetRecord& bet) {
    if (bet.amount <= 0) return true;
    ++review.betsShown;
    review.straight.amountBet += bet.amount;
    std::string net = StraightNet(bet.result, bet.amount, review.straight);
    RowColours(review.betsShown, 1);
    PrintLine(
        GameText(bet.game) + AmountText(bet.amount) +
        OverUnderText(bet.side, MatchupText(sport.data, review.games, bet.game, names), bet.total) +
        ResultPart(bet.result, net));
    return PageCheck(sport, review);
  });
}

std::string PickRow(const LoadedSport& sport, const ComboPick& pick,
                    const std::vector<GameRecord>& games) {
  const OfflineData& data = sport.data;
  std::string row = GameText(pick.game) + std::string(10, ' ');
  if (IsOverUnder(pick.side)) {
    const bool names = sport.kind.college;
    return row + OverUnderText(pick.side, MatchupText(data, games, pick.game, names), pick.points);
  }
  return row + TeamColumn(data, pick.team) + "  " +
         BetLineText(pick.team, pick.favoriteTeam, pick.points);
}

// Every parlay or teaser after the review's first bet starts on a fresh screen. The file is
// read an entry at a time; only the picks of the entry being shown are held.
void ListCombos(const LoadedSport& sport, std::string_view base, bool teaser, Review& review) {
  BetStream stream;
  if (!OpenBetStream(stream, BetFilePath(sport, base))) return;
  Money& money = teaser ? review.teasers : review.parlays;
  ComboHeader header;
  while (NextComboHeader(stream, header)) {
    if (header.pickCount <= 0) continue;
    // An entry cut short by the end of the file is not shown.
    if (!NextComboPicks(stream, header, review.picks)) break;
    if (header.amount <= 0) continue;
    if (review.betsShown > 0) {
      PrintLine();
      PressAnyKey();
      DrawReviewHead(sport);
    }
    ++review.betsShown;
    ++(teaser ? review.teasersShown : review.parlaysShown);
    money.amountBet += header.amount;
    int32_t win = 0;
    if (header.result == kResultWon) {
      win = teaser ? TeaserWin(header.amount)
                   : ParlayWinFor(sport.data, header.amount, header.pickCount);
    }
    std::string net = ComboNet(header.result, header.amount, win, money);
    std::string kind = teaser ? " - P L A Y    T E A S E R" : " - P L A Y    P A R L A Y";
    SetColour(kYellow, kRed);
    PrintLine("     $" + RightJustifyNumber(LongText(header.amount), 7) + "  " +
              FillTo(IntText(header.pickCount) + kind, 48) + ResultPart(header.result, net));
    for (int i = 1; i <= header.pickCount; ++i) {
      const ComboPick& pick = review.picks[i - 1];
      RowColours(i, 1);
      PrintLine(PickRow(sport, pick, review.games) + ResultPart(pick.result, ""));
    }
  }
  CloseBetStream(stream);
}

// The board's files count as holding parlays (or teasers) when the first entry of the plain
// file or of its X twin has picks.
bool FirstEntryHasPicks(const LoadedSport& sport, std::string_view base) {
  DataFile file;
  if (!OpenDataFile(file, BetFilePath(sport, base), false)) return false;
  std::vector<uint8_t> bytes(kComboHeaderSize);
  size_t got = ReadBytesAt(file, 0, bytes);
  CloseDataFile(file);
  if (got < static_cast<size_t>(kComboHeaderSize)) return false;
  ComboHeader header;
  DecodeComboHeader(bytes.data(), header);
  return header.pickCount > 0;
}

}  // namespace

void ReviewBets(const LoadedSport& sport) {
  const HelpScope help(HelpTopic::kReview);
  Review review;
  review.games = ReadAllGames(sport.workDir, sport.card);
  DrawReviewHead(sport);

  review.straightRecords = BetFileRecordCount(BetFilePath(sport, kStraitBase), kStraightBetSize) +
                           BetFileRecordCount(BetFilePath(sport, kXStraitBase), kStraightBetSize);
  review.overUnderRecords = BetFileRecordCount(BetFilePath(sport, kOverBase), kOverUnderBetSize) +
                            BetFileRecordCount(BetFilePath(sport, kXOverBase), kOverUnderBetSize);
  bool parlaysPresent =
      FirstEntryHasPicks(sport, kParlayBase) || FirstEntryHasPicks(sport, kXParlayBase);
  bool teasersPresent =
      FirstEntryHasPicks(sport, kTeaserBase) || FirstEntryHasPicks(sport, kXTeaserBase);

  if (review.straightRecords == 0 && review.overUnderRecords == 0 && !parlaysPresent &&
      !teasersPresent) {
    CenterMessage("No Bets Made", 0);
    PrintLine();
    PressAnyKey();
    return;
  }

  if (review.straightRecords >= 1) {
    ListStraightBets(sport, kStraitBase, review);
    ListStraightBets(sport, kXStraitBase, review);
  }
  if (review.overUnderRecords >= 1) {
    ListOverUnderBets(sport, kOverBase, review);
    ListOverUnderBets(sport, kXOverBase, review);
  }
  if (review.betsShown > 0) PrintTotalsLine("Total Straight Bets : ", review.straight);

  if (parlaysPresent) {
    ListCombos(sport, kParlayBase, false, review);
    ListCombos(sport, kXParlayBase, false, review);
    if (review.parlaysShown >= 1) PrintTotalsLine("  Total Parlay Bets : ", review.parlays);
  }
  if (teasersPresent) {
    ListCombos(sport, kTeaserBase, true, review);
    ListCombos(sport, kXTeaserBase, true, review);
    if (review.teasersShown >= 1) PrintTotalsLine("  Total Teaser Bets : ", review.teasers);
  }

  if (review.betsShown > 0) {
    Money all;
    for (const Money* kind : {&review.straight, &review.parlays, &review.teasers}) {
      all.amountBet += kind->amountBet;
      all.won += kind->won;
      all.lost += kind->lost;
    }
    PrintTotalsLine("     Total All Bets : ", all);
  } else {
    PrintLine();
    PrintLine("No Bets Made");
  }
  PrintLine();
  PressAnyKey();
}

void OpenPickList(const LoadedSport& sport, bool teaser) {
  if (openPicks.empty()) return;
  std::vector<GameRecord> games = ReadAllGames(sport.workDir, sport.card);
  const bool names = sport.kind.college;
  for (size_t i = 1; i <= openPicks.size(); ++i) {
    const ComboPick& pick = openPicks[i - 1];
    if (i == 1) {
      SetColour(kBrightWhite, kBlack);
      PrintBlanks(8);
      SetColour(kBrightWhite, kRed);
      PrintLine(std::string(21, ' ') +
                (teaser ? "T E A S E R    B E T S" : "P A R L A Y    B E T S") +
                std::string(21, ' '));
    }
    SetColour(kBrightWhite, kBlack);
    PrintBlanks(8);
    RowColours(static_cast<int>(i), 3);
    std::string row = " Game #" + RightJustify(IntText(pick.game), 2) + "    ";
    if (IsOverUnder(pick.side)) {
      row +=
          OverUnderText(pick.side, MatchupText(sport.data, games, pick.game, names), pick.points);
    } else {
      row += TeamColumn(sport.data, pick.team) + "  " +
             BetLineText(pick.team, pick.favoriteTeam, pick.points);
    }
    PrintLine(row + " ");
    SetColour(kWhite, kBlack);
  }
  PrintLine();
}
