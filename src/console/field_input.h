// The one-line questions: the coloured prompt, the field editor and its configured use.
#pragma once

#include <string>
#include <string_view>

// Prints the prompt at the cursor: mode "G" starts light green, "Y" yellow; key letters in
// brackets light red.
void ShowPrompt(std::string_view text, std::string_view mode);
// Reads a field of the given width at the cursor, returns the text upper-cased and sets
// lastKey (13 Enter or full field, 27 Esc); then ends the line.
std::string ReadField(int maxLength, int& lastKey);
// The field editor: buffer's length is the field width, usedLength the initial text's length.
void SINPUT(std::string& buffer, int& usedLength, int classMask, bool mustFill, int attr,
            int& exitCode);
// The field editor on a field that may hold more than it shows: visibleWidth columns at the
// cursor show the part of the text around the editing cursor.
void ScrollingSINPUT(std::string& buffer, int& usedLength, int classMask, bool mustFill, int attr,
                     int visibleWidth, int& exitCode);
// ReadField for the bet dialogue's answers and amounts: the field finishes only on Enter or
// Esc, so a key typed beyond its width is refused instead of going to the next question.
std::string ReadFieldUntilEnter(int maxLength, int& lastKey);
// Sets the current colours of a list row by scheme and parity of the index.
void RowColours(int index, int scheme);
