// The field editor: an editable field of fixed width at the cursor, shown whole or, when it
// holds more than fits on the row, through a window of columns that follows the cursor.
#include <algorithm>
#include <optional>
#include <string>

#include "console/field_input.h"
#include "platform/keys.h"
#include "services/files.h"
#include "services/screen.h"

namespace {

constexpr char kCtrlA = 1, kCtrlC = 3, kCtrlD = 4, kCtrlF = 6, kCtrlG = 7, kCtrlQ = 17, kCtrlR = 18,
               kCtrlS = 19, kCtrlT = 20, kCtrlV = 22, kCtrlY = 25;

struct Field {
  std::string text;  // T, never longer than width
  int width = 0;     // W
  int cursor = 1;    // c, 1-based, 1..W+1
  bool insert = false;
  int visible = 0;  // columns on the screen, at most W
  int offset = 0;   // characters scrolled out to the left
};

int Length(const Field& f) { return static_cast<int>(f.text.size()); }

// Keeps the cursor's column inside the window; a full field's cursor past the end stands
// just beyond the last shown column (where it is hidden).
void FollowCursor(Field& f) {
  const int last = std::min(f.cursor, f.width);
  if (last - f.offset > f.visible) f.offset = last - f.visible;
  if (f.cursor - f.offset < 1) f.offset = f.cursor - 1;
  f.offset = std::clamp(f.offset, 0, f.width - f.visible);
}

std::string ShownPart(const Field& f, char fill) {
  const std::string whole = f.text + std::string(static_cast<size_t>(f.width - Length(f)), fill);
  return whole.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.visible));
}

// Past the end of the text there is no character, which is not a blank.
bool BlankAt(const Field& f, int p) {
  return p >= 1 && p <= Length(f) && f.text[static_cast<size_t>(p - 1)] == ' ';
}
bool NonBlankAt(const Field& f, int p) { return !BlankAt(f, p); }

void DeleteAt(Field& f, int p) {
  if (p >= 1 && p <= Length(f)) f.text.erase(static_cast<size_t>(p - 1), 1);
}

void DeleteToEnd(Field& f) {
  if (f.cursor <= Length(f)) f.text.erase(static_cast<size_t>(f.cursor - 1));
}

void MoveLeft(Field& f) {
  if (f.cursor > 1) --f.cursor;
}

void MoveRight(Field& f) {
  if (f.cursor <= f.width) ++f.cursor;
}

void WordLeft(Field& f) {
  int p = std::min(f.cursor, f.width);
  if (p > 1) {
    do {
      --p;
    } while (BlankAt(f, p) && p > 1);
  }
  while (NonBlankAt(f, p) && p > 1) --p;
  if (BlankAt(f, p)) ++p;
  f.cursor = std::max(p, 1);
}

void WordRight(Field& f) {
  int p = std::min(f.cursor, f.width);
  while (NonBlankAt(f, p) && p < Length(f)) ++p;
  while (BlankAt(f, p)) ++p;
  f.cursor = std::max(p, 1);
}

void DeleteWord(Field& f) {
  if (f.cursor > Length(f)) return;
  if (BlankAt(f, f.cursor)) {
    while (BlankAt(f, f.cursor)) DeleteAt(f, f.cursor);
  } else {
    while (f.cursor <= Length(f) && NonBlankAt(f, f.cursor)) DeleteAt(f, f.cursor);
  }
}

void ShapeCursor(bool insert, int cellBottom) {
  SetCursorShape(insert ? cellBottom - 3 : cellBottom - 1, cellBottom);
}

char UpperLetter(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

}  // namespace

FieldResult EditField(std::string_view initial, int width, const FieldOptions& options) {
  const auto cellAttr = options.attr;
  const int startRow = CursorRow();
  const int startCol = CursorCol();
  const CursorShape savedShape = GetCursorShape();

  Field f;
  f.width = std::max(width, 0);
  const int visibleWidth = options.visibleWidth > 0 ? options.visibleWidth : f.width;
  f.visible = std::clamp(visibleWidth, std::min(1, f.width), f.width);
  f.text = std::string(initial.substr(0, static_cast<size_t>(f.width)));
  f.insert = InsertMode();
  const int startColumn = options.startColumn;
  f.cursor = (startColumn < 1 || startColumn > f.width) ? Length(f) + 1 : startColumn;
  ShapeCursor(f.insert, savedShape.cellHeightMinusOne);

  bool pendingCtrlQ = false;
  std::optional<FieldResult> ended;
  auto end = [&](FieldEnd how, Key special = {}) { ended = FieldResult{{}, how, special}; };
  auto endOnSpecial = [&](ScanCode scan) {
    if (options.endsOnSpecialKeys) end(FieldEnd::kSpecialKey, ExtendedKey(scan));
  };
  while (!ended) {
    FollowCursor(f);
    WriteAt(ShownPart(f, options.fill), startRow, startCol, cellAttr);
    Locate(startRow, startCol + f.cursor - f.offset - 1);
    ShowCursor(f.cursor <= f.width);

    const Key key = WaitKey();
    if (IsNoKey(key)) continue;

    if (pendingCtrlQ) {
      pendingCtrlQ = false;
      if (IsExtendedKey(key)) continue;
      switch (UpperLetter(key.character)) {
        case 'C':
        case kCtrlC: endOnSpecial(ScanCode::kCtrlPageDown); break;
        case 'D':
        case kCtrlD: f.cursor = Length(f) + 1; break;
        case 'R':
        case kCtrlR: endOnSpecial(ScanCode::kCtrlPageUp); break;
        case 'S':
        case kCtrlS: f.cursor = 1; break;
        case 'Y':
        case kCtrlY: DeleteToEnd(f); break;
        default: break;
      }
      continue;
    }

    if (IsExtendedKey(key)) {
      switch (key.scan) {
        case ScanCode::kInsert:
          // The console switched its insert mode as the key was read.
          f.insert = InsertMode();
          ShapeCursor(f.insert, savedShape.cellHeightMinusOne);
          break;
        case ScanCode::kDelete: DeleteAt(f, f.cursor); break;
        case ScanCode::kLeft: MoveLeft(f); break;
        case ScanCode::kRight: MoveRight(f); break;
        case ScanCode::kHome: f.cursor = 1; break;
        case ScanCode::kEnd: f.cursor = Length(f) + 1; break;
        case ScanCode::kCtrlLeft: WordLeft(f); break;
        case ScanCode::kCtrlRight: WordRight(f); break;
        case ScanCode::kCtrlEnd: DeleteToEnd(f); break;
        default: endOnSpecial(key.scan); break;
      }
      continue;
    }

    const char ch = key.character;
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      switch (ch) {
        case kCtrlA: WordLeft(f); break;
        case kCtrlC: endOnSpecial(ScanCode::kPageDown); break;
        case kCtrlD: MoveRight(f); break;
        case kCtrlF: WordRight(f); break;
        case kCtrlG: DeleteAt(f, f.cursor); break;
        case kKeyBackspace.character:
          // At the first column there is nothing to the left to rub out.
          if (f.cursor > 1) {
            --f.cursor;
            DeleteAt(f, f.cursor);
          }
          break;
        case kKeyTab.character:
          if (options.tabFinishes && !options.mustFill) end(FieldEnd::kTab);
          break;
        case kKeyEnter.character:
          if (!options.mustFill || Length(f) == f.width) end(FieldEnd::kEnter);
          break;
        case kCtrlQ: pendingCtrlQ = true; break;
        case kCtrlR: endOnSpecial(ScanCode::kPageUp); break;
        case kCtrlS: MoveLeft(f); break;
        case kCtrlT: DeleteWord(f); break;
        case kCtrlV:
          f.insert = !f.insert;
          SetInsertMode(f.insert);
          ShapeCursor(f.insert, savedShape.cellHeightMinusOne);
          break;
        case kKeyEscape.character:
          if (!options.mustFill) end(FieldEnd::kEscape);
          break;
        default: break;
      }
      continue;
    }

    // A character to place in the field.
    if (Length(f) == f.width && (f.insert || f.cursor > f.width)) {
      if (options.beepFull) Beep();
      continue;
    }
    if ((CharClass(byte) & options.classMask) == 0 || f.cursor > f.width) {
      if (options.beepRefused) Beep();
      continue;
    }
    const char typed = options.upperCase ? UpperLetter(ch) : ch;
    const auto at = static_cast<size_t>(f.cursor - 1);
    if (f.cursor > Length(f)) {
      f.text.resize(at, ' ');
      f.text += typed;
    } else if (f.insert) {
      f.text.insert(at, 1, typed);
    } else {
      f.text[at] = typed;
    }
    ++f.cursor;
    if (Length(f) == f.width && options.finishWhenFull) end(FieldEnd::kEnter);
  }

  // The text is written once more: a field that filled up ends on the key that filled it,
  // before the loop could show that last character.
  FollowCursor(f);
  WriteAt(ShownPart(f, ' '), startRow, startCol, cellAttr);
  Locate(startRow, startCol);
  SetCursorShape(savedShape.startLine, savedShape.endLine);
  ShowCursor(savedShape.shown);
  ended->text = f.text;
  return *ended;
}
