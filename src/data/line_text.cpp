#include "data/schedule_file.h"
#include "services/text_forms.h"

namespace {

std::string SpreadText(const GameRecord& game) {
  return RightJustify("-" + HalfPointText(game.spread), 4);
}

std::string TotalText(const GameRecord& game) { return RightJustify(HalfPointText(game.total), 4); }

}  // namespace

// The favourite's row carries the spread with a minus and the other row the total; the
// visitor's row does not look at the sign of the spread.
std::string LineText(const GameRecord& game, LineSide side) {
  if (side == LineSide::kVisitor)
    return game.favoriteTeam == game.visitorTeam ? SpreadText(game) : TotalText(game);
  if (game.spread < 0) return " n/l";
  if (game.favoriteTeam == game.visitorTeam) return TotalText(game);
  if (game.favoriteTeam == game.homeTeam) return SpreadText(game);
  return "Even";
}
