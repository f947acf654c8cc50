// The bytes that take the terminal from what it shows to the screen the program wants: only
// the cells that look different, the shortest cursor motion the terminal offers, and only the
// colours and attributes that change, in one SGR where the terminal's strings allow. Every
// control string comes from the terminal's terminfo description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console_backend.h"

// The string capability of the terminal set up last; null when it has none (or it is empty).
const char* Capability(const char* name);
// The bytes of a capability string with its parameters, padding removed; empty for null.
std::string Expand(const char* cap, int p1 = 0, int p2 = 0);

// Reads the capabilities of the terminal set up last (setupterm) and forgets what the
// terminal shows. rows and cols are the terminal's size; a terminal of fewer rows than the
// screen shows its top rows. Colours are left out when NO_COLOR is set and not empty.
void LoadTerminalOutput(int rows, int cols);
void SetTerminalOutputSize(int rows, int cols);
// The cursor position and the attributes are no longer known (something else wrote).
void ForgetTerminalOutputState();

// True when the two cells look the same on this terminal: the same glyph in the same colours,
// or both blank on the same background.
bool CellsLookAlike(Cell a, Cell b);

// Appends the bytes that bring the screen from shown to wanted and updates shown. With
// wholeScreen, the terminal's contents are unknown: it is cleared and every cell is written.
void AppendScreenUpdate(std::string& out, Cell* shown, const Cell* wanted, bool wholeScreen);
// Appends the cheapest motion to the 0-based row and column.
void AppendCursorMove(std::string& out, int row, int col);
// Appends what puts the attributes back to normal when they are not (before the terminal is
// given back).
void AppendAttributeReset(std::string& out);

// The bytes that show an attribute byte in plain output written after them, from a reset:
// for the last screen, printed once the program has given the terminal back.
std::string AttributeBytesFromNormal(uint8_t attr);

// The bytes that show a screen byte in the terminal's character set.
const std::string& GlyphBytes(uint8_t ch);

// Writes all the bytes to the file descriptor; false when it fails.
bool WriteToTerminal(int fd, const std::string& bytes);
