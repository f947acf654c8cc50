// Writes the starting corpus of every fuzz target into FOLDER/<target>/, made with the
// program's own writers so that the fuzzers begin from well-formed files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/sample_packets.h"
#include "testing/packet_writer.h"

namespace {

// Binary mode keeps the CRLF line ends and zero bytes of a seed as they are, and trunc lets a
// second run replace the files of the first.
void WriteSeed(const std::filesystem::path& dir, const std::string& name,
               const std::string& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The form in which FuzzedDataProvider::ConsumeRandomLengthString reads a text back.
std::string ProviderString(const std::string& text) {
  std::string out;
  for (char ch : text) {
    out += ch;
    if (ch == '\\') out += '\\';
  }
  return out + "\\ ";
}

// Only the pro record has team codes and allows parlays, so the two seeds differ in more than the
// sport's name.
OfflineData SeedKavel(bool pro) {
  const std::vector<std::string> codes = {"HCG", "RMC", "LIH", "GFO"};
  OfflineData data = SampleKavel(
      pro ? "PRO FOOTBALL" : "COLLEGE BASKETBALL", 7,
      {"Harbor City Gulls", "Red Mesa Coyotes", "Lake Ivy Herons", "Granite Falls Owls"},
      pro ? codes : std::vector<std::string>{});
  data.accountBalance = 1500;
  data.seasonYear = 26;
  data.maxStraightBet = 500;
  data.maxStraightBets = 2;
  data.parlaysAllowed = pro ? "Y" : "N";
  data.maxParlayBet = 100;
  data.maxParlays = 3;
  data.teasersAllowed = "Y";
  data.maxTeaserBet = 100;
  data.maxTeasers = 0;
  data.playerNumber = 1;
  for (int k = 2; k <= 10; ++k) data.parlayOdds[k] = static_cast<float>(k) + 0.6f;
  return data;
}

// Three cases: a game without scores where team 2 is favored by 3.5, a game with scores and no
// favorite (team 0, spread 0), and a copy of the first with spread -1 and total 0.
std::vector<GameRecord> SampleGames() {
  std::vector<GameRecord> games(3);
  games[0].gameDate = "261223";
  games[0].gameTime = "1930";
  games[0].note = "At Harbor Field                ";
  games[0].homeTeam = 1;
  games[0].visitorTeam = 2;
  games[0].favoriteTeam = 2;
  games[0].spread = 3.5f;
  games[0].total = 41.5f;
  games[1].gameDate = "261221";
  games[1].gameTime = "1300";
  games[1].note = "BLANK                         ";
  games[1].homeTeam = 3;
  games[1].visitorTeam = 4;
  games[1].favoriteTeam = 0;
  games[1].spread = 0;
  games[1].total = 45;
  games[1].homeScore = " 21";
  games[1].visitorScore = " 17";
  games[2] = games[0];
  games[2].spread = -1;
  games[2].total = 0;
  return games;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seed_writer FOLDER\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::string text;
  for (bool pro : {true, false}) {
    // Cleared on entry, not after use: the college text of the last pass stays here and becomes
    // the KAVEL.DAT of the zip packet below.
    text.clear();
    for (const std::string& line : KavelDatLines(SeedKavel(pro))) text += line + "\r\n";
    WriteSeed(root / "fuzz_kavel_dat", pro ? "pro" : "college", text);
  }
  const std::string card = EncodeGameRecords(SampleGames());
  WriteSeed(root / "fuzz_schedule", "card", card);

  // The 3.5 and 45 in the straight, over/under and parlay bets repeat the first game's spread and
  // the second game's total from SampleGames.
  StraightBetRecord straight{1, 0, 1, 2, 2, 3.5f, kResultWon, 100};
  OverUnderBetRecord over{1, 0, 2, 'U', 45, kResultOpen, 25};
  ComboBet parlay{{1, 0, 2, kResultLost, 50}, {{1, 2, 2, '*', 3.5f, 1}, {2, 0, 0, 'O', 45, 2}}};
  ComboBet teaser{{1, 0, 2, kResultOpen, 25}, {{1, 1, 1, '*', 2.5f, 0}, {2, 0, 0, 'U', 51, 0}}};
  // The texts must stand in the order in which the target reads its files: card, straight,
  // over/under, parlay, teaser. The provider takes numbers from the end of the data, so the last
  // byte, 1, is read first and chooses the pro sport.
  WriteSeed(root / "fuzz_bet_files", "bets",
            ProviderString(card) + ProviderString(EncodeStraightBets({straight, straight})) +
                ProviderString(EncodeOverUnderBets({over})) +
                ProviderString(EncodeComboBets({parlay})) +
                ProviderString(EncodeComboBets({teaser})) + "\x01");

  TeamRecord team{10, 9, 6, 7, 0, 0, 320, 280};
  SeriesRecord series{26, 3, 2, 2, 24, 17, 1, 3.5f};
  SpreadStatRecord split{};
  split.homeWins = 3;
  split.awayLosses = 2;
  WriteSeed(root / "fuzz_stats", "stats",
            ProviderString(EncodeTeamRecords({team, team, team, team})) +
                ProviderString(EncodeSeriesRecords({series, series})) +
                ProviderString(EncodeSpreadStatRecords({split, split})) + "\x01\x01");

  // This target reads numbers only, so nothing goes through ProviderString. The zero is added as a
  // char because a literal containing it would be cut off there.
  WriteSeed(root / "fuzz_field_editor", "keys",
            std::string("\x05") + "abc" + '\0' + "\x4b" + "x\x14\r");
  std::vector<PacketMember> members{
      {"KAVEL.DAT", text}, {"CARD.007", card}, {"XSTRAIT.007", EncodeStraightBets({straight})}};
  // The archive does not pass through WriteSeed, so its folder has to be made here first.
  std::filesystem::create_directories(root / "fuzz_kvunzip");
  if (!WriteZipArchive((root / "fuzz_kvunzip" / "packet.zip").string(), members)) return 1;
  return 0;
}
