// The one-line questions: the coloured prompt, the field editor and its configured use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys.h"

// How the editing of a field ended.
enum class FieldEnd : uint8_t {
  kEnter,       // Enter, or the key that filled a field that finishes when full
  kEscape,      // Escape (never on a field that must be filled)
  kTab,         // Tab, on a field that Tab finishes
  kSpecialKey,  // a key the editor has no use for, on a field that ends on such keys
};

// How a field is edited and shown.
struct FieldOptions {
  int classMask = 0;      // the character classes (services/files.h) a typed character may be
  bool mustFill = false;  // only Enter on a full field ends the editing
  uint8_t attr = 7;       // the field's colours
  int visibleWidth = 0;   // columns shown at the cursor; 0, or the width or more: the whole field
  char fill = '_';        // shown in the field's empty part while it is edited
  bool endsOnSpecialKeys = false;  // PgUp, PgDn, function keys ... end it (FieldEnd::kSpecialKey)
  bool beepRefused = false;        // a character of a class the field does not take beeps
  bool beepFull = false;           // a character with no room left beeps
  int startColumn = 0;  // the cursor's first column in the field; 0 (or past it): after the text
  bool finishWhenFull = true;  // the character that fills the field ends it as Enter would
  bool upperCase = true;       // typed letters go in as capitals
  bool tabFinishes = false;    // Tab ends it (FieldEnd::kTab), unless it must be filled
};

struct FieldResult {
  std::string text;  // as edited, at most the field's width, without blanks added after it
  FieldEnd ending = FieldEnd::kEnter;
  Key specialKey;  // FieldEnd::kSpecialKey: the key that ended it (as its extended key)
};

// Prints the prompt at the cursor: mode "G" starts light green, "Y" yellow; key letters in
// brackets light red.
void ShowPrompt(std::string_view text, std::string_view mode);
// Reads a field of the given width at the cursor; the text comes back upper-cased, ending on
// Enter, a full field or Escape; then ends the line.
FieldResult ReadField(int maxLength);
// The field editor at the cursor: a field of the given width holding the initial text (cut to
// the width).
FieldResult EditField(std::string_view initial, int width, const FieldOptions& options);
// ReadField for the bet dialogue's answers and amounts: the field finishes only on Enter or
// Esc, so a key typed beyond its width is refused instead of going to the next question.
FieldResult ReadFieldUntilEnter(int maxLength);
// Sets the current colours of a list row by scheme and parity of the index.
void RowColours(int index, int scheme);
