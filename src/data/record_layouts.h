// The stored layout of every fixed-size record the program reads or writes, one visit of its
// fields in stored order each (see record_layout.h for the two directions).
#pragma once

#include "data/bet_records.h"
#include "data/record_layout.h"
#include "data/schedule_file.h"
#include "data/stats_files.h"

// The order and widths here are the file format: moving or resizing a field makes existing files
// read wrongly. Both parameters are auto& because f may be a reader, writer or measure, and the
// record is const except when decoding.
inline constexpr auto kGameRecordLayout = [](auto& f, auto& game) {
  // Raw fills a short value with zero bytes on writing, where Text would use blanks.
  f.Raw(game.reserved, 2);
  f.Text(game.gameDate, 6);
  f.Text(game.gameTime, 4);
  f.Text(game.note, 30);
  f.Int16(game.homeTeam);
  f.Int16(game.visitorTeam);
  f.Int16(game.favoriteTeam);
  f.Float(game.spread);
  f.Float(game.total);
  f.Text(game.homeScore, 3);
  f.Text(game.visitorScore, 3);
};

// Fields are packed without alignment gaps: the spread starts at byte 10, right after five 16-bit
// numbers. The struct in memory may have padding, so it cannot be copied to the file whole.
inline constexpr auto kStraightBetLayout = [](auto& f, auto& bet) {
  f.Int16(bet.playerNumber);
  f.Int16(bet.spare);
  f.Int16(bet.game);
  f.Int16(bet.team);
  f.Int16(bet.favoriteTeam);
  f.Float(bet.spread);
  f.Int16(bet.result);
  f.Int32(bet.amount);
};

// The one-byte side puts the total at odd offset 7, and the record comes to 17 bytes.
inline constexpr auto kOverUnderBetLayout = [](auto& f, auto& bet) {
  f.Int16(bet.playerNumber);
  f.Int16(bet.spare);
  f.Int16(bet.game);
  f.Char(bet.side);
  f.Float(bet.total);
  f.Int16(bet.result);
  f.Int32(bet.amount);
};

// The pick count decides where the next header starts: with 3 picks the entry takes 12 + 3 * 13 =
// 51 bytes.
inline constexpr auto kComboHeaderLayout = [](auto& f, auto& header) {
  f.Int16(header.playerNumber);
  f.Int16(header.spare);
  f.Int16(header.pickCount);
  f.Int16(header.result);
  f.Int32(header.amount);
};

// Player and amount are stored once in the header, so a pick has only its own line and result.
inline constexpr auto kComboPickLayout = [](auto& f, auto& pick) {
  f.Int16(pick.game);
  f.Int16(pick.team);
  f.Int16(pick.favoriteTeam);
  f.Char(pick.side);
  f.Float(pick.points);
  f.Int16(pick.result);
};

// Two halves of 12 bytes, teams first and then over/under, with both counts ahead of the amounts
// in either half.
inline constexpr auto kGameBetTotalsLayout = [](auto& f, auto& totals) {
  f.Int16(totals.homeBets);
  f.Int16(totals.visitorBets);
  f.Int32(totals.homeAmount);
  f.Int32(totals.visitorAmount);
  f.Int16(totals.overBets);
  f.Int16(totals.underBets);
  f.Int32(totals.overAmount);
  f.Int32(totals.underAmount);
};

// Eight 16-bit numbers, 16 bytes, with the plain and spread counts alternating.
inline constexpr auto kTeamRecordLayout = [](auto& f, auto& record) {
  f.Int16(record.wins);
  f.Int16(record.spreadWins);
  f.Int16(record.losses);
  f.Int16(record.spreadLosses);
  f.Int16(record.ties);
  f.Int16(record.spreadTies);
  f.Int16(record.pointsFor);
  f.Int16(record.pointsAgainst);
};

// Seven 16-bit numbers put the spread at byte 14, for 18 bytes in all.
inline constexpr auto kSeriesRecordLayout = [](auto& f, auto& record) {
  f.Int16(record.season);
  f.Int16(record.card);
  f.Int16(record.siteCode);
  f.Int16(record.opponent);
  f.Int16(record.ownScore);
  f.Int16(record.opponentScore);
  f.Int16(record.favoriteCode);
  f.Float(record.spread);
};

// clang-format off: the thirty fields in their stored order
inline constexpr auto kSpreadStatLayout = [](auto& f, auto& r) {
  // The list holds pointers so that decoding writes into the record itself, not into copies. They
  // must share one type for the list to compile, so a field of another width needs its own call
  // outside the loop. The thirty fields take 60 bytes, with the points starting at byte 36.
  for (auto* field : {&r.homeWins,
                      &r.homeLosses,
                      &r.homeTies,
                      &r.awayWins,
                      &r.awayLosses,
                      &r.awayTies,
                      &r.grassWins,
                      &r.grassLosses,
                      &r.grassTies,
                      &r.turfWins,
                      &r.turfLosses,
                      &r.turfTies,
                      &r.divisionWins,
                      &r.divisionLosses,
                      &r.divisionTies,
                      &r.conferenceWins,
                      &r.conferenceLosses,
                      &r.conferenceTies,
                      &r.homePointsFor,
                      &r.homePointsAgainst,
                      &r.awayPointsFor,
                      &r.awayPointsAgainst,
                      &r.grassPointsFor,
                      &r.grassPointsAgainst,
                      &r.turfPointsFor,
                      &r.turfPointsAgainst,
                      &r.divisionPointsFor,
                      &r.divisionPointsAgainst,
                      &r.conferencePointsFor,
                      &r.conferencePointsAgainst})
    f.Int16(*field);
};
// clang-format on
