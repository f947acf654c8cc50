/*
 * Prepares a packet in memory, and on Install writes it to the temporary directory and loads it as
 * the sport in use. The constructor writes no packet files, so a test can change packet first and
 * then call Install; later changes reach the files only through another Install.
 */
#include "support/betting_fixture.h"

#include "services/files.h"
#include "services/screen.h"
#include "support/sample_packets.h"
#include "testing/headless_console.h"
#include "testing/test_hooks.h"

BettingFixture::BettingFixture(bool pro) {
  StartHeadlessConsole();
  SetClock("09-01-1993", "12:00:00");
  const std::vector<std::string> codes = {"BUF", "MIA", "NYJ", "NE",  "NYG",
                                          "DAL", "PHI", "WAS", "CHI", "GB"};
  packet.kavel = SampleKavel(pro ? "PRO FOOTBALL" : "COLLEGE FOOTBALL", 7,
                             NumberedNames("Team ", 10), pro ? codes : std::vector<std::string>{});
  OfflineData& k = packet.kavel;
  k.accountBalance = 500;
  k.seasonYear = 93;
  k.maxStraightBet = 100;
  k.maxStraightBets = 0;
  k.parlaysAllowed = "N";
  k.maxParlayBet = 50;
  k.maxParlays = 0;
  k.teasersAllowed = "N";
  k.maxTeaserBet = 60;
  k.maxTeasers = 0;
  k.playerNumber = 42;
  // Entry i becomes parlayOdds[i]: the first two are 0, entry 2 pays 2.6 and entry 10 pays 200.
  float odds[] = {0, 0, 2.6f, 6, 10, 12.25f, 20, 35, 50, 100, 200};
  for (int i = 0; i <= 10; ++i) k.parlayOdds[i] = odds[i];

  // Games and totals are added in one pass, so gameStats[i] belongs to games[i]. The home figures
  // grow with the game, 3 bets and 300 for game 3, which exposes a mix-up between games.
  for (int g = 1; g <= 5; ++g) {
    packet.games.push_back(SampleGame(g));
    GameBetTotals totals;
    totals.homeBets = static_cast<int16_t>(g);
    totals.visitorBets = 2;
    totals.homeAmount = 100 * g;
    totals.visitorAmount = 75;
    totals.overBets = 1;
    totals.underBets = 3;
    totals.overAmount = 10;
    totals.underAmount = 30;
    packet.gameStats.push_back(totals);
  }
}

void BettingFixture::Install() {
  WritePacketFiles(dir.path, packet);
  sport = LoadedFromData(dir.path, packet.kavel);
}

std::string BettingFixture::File(const std::string& name) const { return dir.Join(name); }

void Answer(const std::string& text, int width) {
  QueueText(text);
  // A full field takes no Enter: at width 3, "50" gets one and "100" does not. A spare Enter would
  // stay queued and answer the next field.
  if (static_cast<int>(text.size()) < width) QueueKey(KeyEnter());
}
