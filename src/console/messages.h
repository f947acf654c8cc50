// The two screen lines with which every part of the program tells the player something.
#pragma once

#include <string_view>

// One centred line in light magenta. Row 0: below the current line; otherwise that row.
void CenterMessage(std::string_view text, int row);
// Blanks the rows first to last in the messages' colours, so that a message written over an
// older screen there stands alone.
void BlankRows(int first, int last);
// "Press [Any Key] To Continue " and waits for a key.
void PressAnyKey();
