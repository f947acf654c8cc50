// A sport's work directory in a temporary folder, loaded the way the menu leaves it before a
// view runs, and screen helpers for the views' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/loaded_sport.h"
#include "services/screen.h"
#include "support/sample_packets.h"
#include "support/temp_dir.h"
#include "testing/headless_console.h"
#include "testing/packet_writer.h"

inline GameRecord MakeGame(int visitor, int home, int favorite, float spread, float total,
                           const std::string& note = "BLANK",
                           const std::string& visitorScore = "n/a",
                           const std::string& homeScore = "n/a") {
  GameRecord game;
  game.gameDate = "930912";
  game.gameTime = "1300";
  game.note = note;
  game.visitorTeam = static_cast<int16_t>(visitor);
  game.homeTeam = static_cast<int16_t>(home);
  game.favoriteTeam = static_cast<int16_t>(favorite);
  game.spread = spread;
  game.total = total;
  game.visitorScore = visitorScore;
  game.homeScore = homeScore;
  return game;
}

// A line of a screen as ScreenText() gives it, padded back to 80 columns.
inline std::string LineOf(const std::string& screen, int row) {
  size_t start = 0;
  for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
  std::string line = screen.substr(start, screen.find('\n', start) - start);
  return line + std::string(80 - line.size(), ' ');
}

// Columns from..to (counted from 1) of a screen row.
inline std::string Cols(const std::string& line, int from, int to) {
  return line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

inline const std::string* ScreenWith(const std::string& text) {
  for (const std::string& screen : ScreensAtKeyWaits()) {
    if (screen.find(text) != std::string::npos) return &screen;
  }
  return nullptr;
}

class ViewsFixture : public ::testing::Test {
 protected:
  ViewsFixture() {
    StartHeadlessConsole();
    packet.kavel =
        SampleKavel("PRO FOOTBALL", 7, NumberedNames("Team ", 30), NumberedNames("T", 30));
    packet.kavel.seasonYear = 93;
    packet.kavel.parlaysAllowed = "Y";
    packet.kavel.teasersAllowed = "Y";
    for (int k = 2; k <= 10; ++k) packet.kavel.parlayOdds[k] = static_cast<float>(k * 2);
  }

  void SetTeams(int count, bool pro) {
    SetSampleTeams(packet.kavel, NumberedNames("Team ", count),
                   pro ? NumberedNames("T", count) : std::vector<std::string>{});
  }

  // Writes the packet's files and makes them the sport in use.
  void Install() {
    WritePacketFiles(dir.path, packet);
    sport = LoadedFromData(dir.path, packet.kavel);
  }

  TempDir dir;
  DownloadPacket packet;
  LoadedSport sport;
};
