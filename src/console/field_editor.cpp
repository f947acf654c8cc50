// The field editor: an editable field of fixed width at the cursor, shown whole or, when it
// holds more than fits on the row, through a window of columns that follows the cursor.
#include <algorithm>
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

bool ReadInsertState() { return ReadLockKeys().insert != 0; }

char UpperLetter(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

}  // namespace

void SINPUT(std::string& buffer, int& usedLength, int classMask, bool mustFill, int attr,
            int& exitCode) {
  ScrollingSINPUT(buffer, usedLength, classMask, mustFill, attr, static_cast<int>(buffer.size()),
                  exitCode);
}

void ScrollingSINPUT(std::string& buffer, int& usedLength, int classMask, bool mustFill, int attr,
                     int visibleWidth, int& exitCode) {
  const EditorSettingsGroup1 settings1 = GetEditorSettings1();
  const EditorSettingsGroup2 settings2 = GetEditorSettings2();
  const EditorSettingsGroup3 settings3 = GetEditorSettings3();
  const bool returnSpecial = settings1.returnSpecial != 0;
  const char fillChar = static_cast<char>(settings1.fillChar);
  const int retraceWait = settings1.writeAtOnce != 0 ? 1 : 0;
  const auto cellAttr = static_cast<uint8_t>(attr);

  const int startRow = CursorRow();
  const int startCol = CursorCol();
  const int page = GetVideoMode().page;
  const CursorShape savedShape = GetCursorShape();

  Field f;
  f.width = static_cast<int>(buffer.size());
  f.visible = std::clamp(visibleWidth, std::min(1, f.width), f.width);
  f.text = buffer.substr(0, static_cast<size_t>(std::clamp(usedLength, 0, f.width)));
  f.insert = ReadInsertState();
  const int startColumn = settings2.startColumn;
  f.cursor = (startColumn < 1 || startColumn > f.width) ? Length(f) + 1 : startColumn;
  ShapeCursor(f.insert, savedShape.cellHeightMinusOne);

  bool pendingCtrlQ = false;
  exitCode = 0;
  while (exitCode == 0) {
    FollowCursor(f);
    WriteAt(ShownPart(f, fillChar), startRow, startCol, cellAttr, page, retraceWait);
    Locate(startRow, startCol + f.cursor - f.offset - 1);
    ShowCursor(f.cursor <= f.width);

    const std::string key = WaitKey();
    if (key.empty()) continue;

    if (pendingCtrlQ) {
      pendingCtrlQ = false;
      if (key.size() != 1) continue;
      switch (UpperLetter(key[0])) {
        case 'C':
        case kCtrlC:
          if (returnSpecial) exitCode = -kScanCtrlPgDn;  // Ctrl-Q C: as Ctrl-PgDn
          break;
        case 'D':
        case kCtrlD: f.cursor = Length(f) + 1; break;
        case 'R':
        case kCtrlR:
          if (returnSpecial) exitCode = -kScanCtrlPgUp;  // Ctrl-Q R: as Ctrl-PgUp
          break;
        case 'S':
        case kCtrlS: f.cursor = 1; break;
        case 'Y':
        case kCtrlY: DeleteToEnd(f); break;
        default: break;
      }
      continue;
    }

    if (IsExtendedKey(key)) {
      switch (ScanCode(key)) {
        case kScanInsert:
          // The keyboard's lock flipped as the key was read.
          f.insert = ReadInsertState();
          ShapeCursor(f.insert, savedShape.cellHeightMinusOne);
          break;
        case kScanDelete: DeleteAt(f, f.cursor); break;
        case kScanLeft: MoveLeft(f); break;
        case kScanRight: MoveRight(f); break;
        case kScanHome: f.cursor = 1; break;
        case kScanEnd: f.cursor = Length(f) + 1; break;
        case kScanCtrlLeft: WordLeft(f); break;
        case kScanCtrlRight: WordRight(f); break;
        case kScanCtrlEnd: DeleteToEnd(f); break;
        default:
          if (returnSpecial) exitCode = -ScanCode(key);
          break;
      }
      continue;
    }

    if (key.size() != 1) continue;
    const char ch = key[0];
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) {
      switch (ch) {
        case kCtrlA: WordLeft(f); break;
        case kCtrlC:
          if (returnSpecial) exitCode = -kScanPgDn;  // Ctrl-C: as PgDn
          break;
        case kCtrlD: MoveRight(f); break;
        case kCtrlF: WordRight(f); break;
        case kCtrlG: DeleteAt(f, f.cursor); break;
        case kKeyBackspace:
          // At the first column there is nothing to the left to rub out.
          if (f.cursor > 1) {
            --f.cursor;
            DeleteAt(f, f.cursor);
          }
          break;
        case kKeyTab:
          if (settings3.tabFinishes != 0 && !mustFill) exitCode = 9;
          break;
        case kKeyEnter:
          if (!mustFill || Length(f) == f.width) exitCode = 13;
          break;
        case kCtrlQ: pendingCtrlQ = true; break;
        case kCtrlR:
          if (returnSpecial) exitCode = -kScanPgUp;  // Ctrl-R: as PgUp
          break;
        case kCtrlS: MoveLeft(f); break;
        case kCtrlT: DeleteWord(f); break;
        case kCtrlV: {
          f.insert = !f.insert;
          const LockKeys locks = ReadLockKeys();
          SetLockKeys(f.insert ? -1 : 0, locks.capsLock, locks.numLock, locks.scrollLock);
          ShapeCursor(f.insert, savedShape.cellHeightMinusOne);
          break;
        }
        case kKeyEscape:
          if (!mustFill) exitCode = 27;
          break;
        default: break;
      }
      continue;
    }

    // A character to place in the field.
    if (Length(f) == f.width && (f.insert || f.cursor > f.width)) {
      if (settings1.beepFull != 0) Beep();
      continue;
    }
    if ((CharClass(byte) & classMask) == 0 || f.cursor > f.width) {
      if (settings1.beepRefused != 0) Beep();
      continue;
    }
    const char typed = settings3.upperCase != 0 ? UpperLetter(ch) : ch;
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
    if (Length(f) == f.width && settings2.finishWhenFull != 0) exitCode = 13;
  }

  // The text is written once more: a field that filled up ends on the key that filled it,
  // before the loop could show that last character.
  FollowCursor(f);
  WriteAt(ShownPart(f, ' '), startRow, startCol, cellAttr, page, retraceWait);
  Locate(startRow, startCol);
  SetCursorShape(savedShape.startLine, savedShape.endLine);
  ShowCursor(savedShape.shown);
  usedLength = Length(f);
  buffer = f.text + std::string(static_cast<size_t>(f.width - Length(f)), ' ');
}
