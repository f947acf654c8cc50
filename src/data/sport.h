// The four sports of the board, and what kind of sport a packet holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// In the order every per-sport loop and the menu's "next sport" take them.
enum class Sport : uint8_t { kProFootball, kCollegeFootball, kProBasketball, kCollegeBasketball };

constexpr std::array<Sport, 4> kSports = {Sport::kProFootball, Sport::kCollegeFootball,
                                          Sport::kProBasketball, Sport::kCollegeBasketball};
constexpr size_t kSportCount = kSports.size();

constexpr size_t SportIndex(Sport sport) { return static_cast<size_t>(sport); }
// The sport after this one, the last followed by the first.
constexpr Sport NextSport(Sport sport) { return kSports[(SportIndex(sport) + 1) % kSportCount]; }
// The board's numbering of the sports, 1 to 4, as the messages of a failure name them.
constexpr int SportNumber(Sport sport) { return static_cast<int>(SportIndex(sport)) + 1; }
// The sport of a number 1 to 4; the first sport for any other number.
constexpr Sport SportOfNumber(int number) {
  return number >= 1 && number <= static_cast<int>(kSportCount) ? kSports[number - 1]
                                                                : Sport::kProFootball;
}

// "PRO FOOTBALL" ... as the menu and the messages name the sport.
constexpr std::string_view SportTitle(Sport sport) {
  switch (sport) {
    case Sport::kProFootball: return "PRO FOOTBALL";
    case Sport::kCollegeFootball: return "COLLEGE FOOTBALL";
    case Sport::kProBasketball: return "PRO BASKETBALL";
    case Sport::kCollegeBasketball: return "COLLEGE BASKETBALL";
  }
  return {};
}

// What the packet's sport name says of it. A name may say neither word of a pair (a packet of
// some other board).
struct SportKind {
  bool pro = false;
  bool college = false;
  bool football = false;
  bool basketball = false;
};

// The words of the name (as KAVEL.DAT spells it, in capitals) that make the kind.
SportKind SportKindOfName(std::string_view sportName);
