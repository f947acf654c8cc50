// What the Windows console's input events and attributes mean for the program's screen: the
// keys in the console's form (platform/keys.h), the same codes the terminal decoder gives on
// Linux, and the cells' colours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"

// Appends the keys of one keyboard event, as many as its repeat count: none for a key let go,
// a modifier alone, Alt with a character (nothing the console uses), or a key the console does
// not know.
void AppendConsoleKeys(const KEY_EVENT_RECORD& event, std::vector<Key>& keys);
// The key of one mouse event on the window's cells, buttonsBefore being the buttons held at the
// event before and rowLeftOut the screen row the window does not show (-1: none): a press of
// the first button is a click on the screen's cell, the
// wheel turned away from the player is up and towards the player down, as the terminal reports
// them; releases, moves, the other buttons and cells off the screen are no key.
std::optional<Key> ConsoleMouseKey(const MOUSE_EVENT_RECORD& event, DWORD buttonsBefore,
                                   int rowLeftOut);
// The console attribute that shows the cell's attribute byte. The blink bit blinks, as in a
// terminal: the background stays dark, and in the hidden half of the blink the character takes
// the background's colour.
WORD ConsoleAttribute(uint8_t attr, bool blinkHidden);
// The height of the cursor in percent of the cell, for the first line of the cell's eight it
// covers (the insert cursor starts half-way down, the normal one on the last two lines).
DWORD CursorSizePercent(int cursorStartLine);
