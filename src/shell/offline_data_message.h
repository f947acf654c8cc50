// What the player sees when a sport's KAVEL.DAT is missing or invalid.
#pragma once

// The screen cleared, two lines in light red on rows 8 and 9, the title banner on row 11.
void ShowOfflineDataMessage(int sport, bool invalid);
