// What the player sees when a sport's KAVEL.DAT is missing or invalid.
#pragma once

// The screen cleared, two lines in light red on rows 8 and 9, the title banner on row 11.
#include <string_view>

// sportTitle names the sport whose file is missing.
void ShowOfflineDataMessage(std::string_view sportTitle, bool invalid);
