// What F1 tells the player, screen by screen and question by question: the one source of the
// help window's texts (console/help.h shows them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class HelpTopic : uint8_t {
  kAnyKey,  // a message waiting for a key, and any screen without a topic of its own
  kMenu,
  kSchedule,
  kStandings,
  kTeamStats,
  kReview,
  kBetType,
  kBetGame,
  kBetPick,
  kBetCount,
  kBetAmount,
  kBetConfirm,
  kBetSave,
  kBetCancel,
  kBetAnother,
  kFirstStart,
};

inline constexpr HelpTopic kAllHelpTopics[] = {
    HelpTopic::kAnyKey,    HelpTopic::kMenu,      HelpTopic::kSchedule,   HelpTopic::kStandings,
    HelpTopic::kTeamStats, HelpTopic::kReview,    HelpTopic::kBetType,    HelpTopic::kBetGame,
    HelpTopic::kBetPick,   HelpTopic::kBetCount,  HelpTopic::kBetAmount,  HelpTopic::kBetConfirm,
    HelpTopic::kBetSave,   HelpTopic::kBetCancel, HelpTopic::kBetAnother, HelpTopic::kFirstStart,
};

// The window's title: where the player is ("The Menu", "Bet : The Amount" ...).
std::string_view HelpTitle(HelpTopic topic);
// The keys of the screen or question, as the README's and the manual's table of help list
// them ("Up, Down, Enter, Escape").
std::string_view HelpKeys(HelpTopic topic);
// The window's lines, each at most kHelpTextWidth characters: the keys and what they do, then
// what the player should know there.
std::vector<std::string> HelpLines(HelpTopic topic);

inline constexpr int kHelpTextWidth = 66;
