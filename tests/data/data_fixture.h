// A sport's work directory in a temporary folder and the sport loaded from it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bet_files.h"
#include "data/loaded_sport.h"
#include "support/temp_dir.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

// The constructor only points the sport at the folder and sets its card and player; nothing is
// read from disk. A test writes its files first and then loads or queries them.
class DataFixture : public ::testing::Test {
 protected:
  DataFixture() {
    StartHeadlessConsole();
    sport.workDir = dir.path;
    // Card 7 is why the tests write their bet files with the ending .007.
    sport.card = 7;
    sport.data.playerNumber = 12;
  }

  std::string Path(const std::string& name) const { return dir.Join(name); }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(Path(name), bytes);
  }

  TempDir dir;
  LoadedSport sport;  // card 7 in dir
};

// A result of 0 means the bet is still open, so its amount counts as pending.
inline StraightBetRecord Straight(int player, int game, int result, int amount) {
  StraightBetRecord bet;
  bet.playerNumber = static_cast<int16_t>(player);
  bet.game = static_cast<int16_t>(game);
  bet.team = 3;
  bet.favoriteTeam = 3;
  bet.spread = 3.5f;
  bet.result = static_cast<int16_t>(result);
  bet.amount = amount;
  return bet;
}

inline OverUnderBetRecord OverUnder(int player, int game, int result, int amount, char side = 'U') {
  OverUnderBetRecord bet;
  bet.playerNumber = static_cast<int16_t>(player);
  bet.game = static_cast<int16_t>(game);
  bet.side = side;
  bet.total = 41.5f;
  bet.result = static_cast<int16_t>(result);
  bet.amount = amount;
  return bet;
}

// The header's pick count matches the picks added, as a reader needs it to find the next entry.
// Values follow the pick number, so a misplaced pick shows: pick 4 has game 4, team 14 and 10
// points.
inline ComboBet Combo(int player, int picks, int result, int amount) {
  ComboBet bet;
  bet.header.playerNumber = static_cast<int16_t>(player);
  bet.header.pickCount = static_cast<int16_t>(picks);
  bet.header.result = static_cast<int16_t>(result);
  bet.header.amount = amount;
  for (int p = 1; p <= picks; ++p) {
    ComboPick pick;
    pick.game = static_cast<int16_t>(p);
    pick.team = static_cast<int16_t>(10 + p);
    pick.favoriteTeam = static_cast<int16_t>(10 + p);
    pick.points = 2.5f * static_cast<float>(p);
    bet.picks.push_back(pick);
  }
  return bet;
}
