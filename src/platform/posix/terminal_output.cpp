#include "platform/posix/terminal_output.h"

#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"

const char* Capability(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1) || *text == '\0') return nullptr;
  return text;
}

namespace {

enum class ColourMode { kNone, kEight, kSixteen };

constexpr ptrdiff_t kCellCount = static_cast<ptrdiff_t>(kScreenRows) * kScreenCols;

// Colour numbers of the terminal: the terminal's own default, or not known at all.
constexpr int kDefaultColour = -1;
constexpr int kUnknownColour = -2;

struct Capabilities {
  const char* cup = nullptr;
  const char* home = nullptr;
  const char* hpa = nullptr;
  const char* vpa = nullptr;
  const char* cuf = nullptr;
  const char* cuf1 = nullptr;
  const char* cub = nullptr;
  const char* cub1 = nullptr;
  const char* cuu = nullptr;
  const char* cuu1 = nullptr;
  const char* cud = nullptr;
  const char* cr = nullptr;
  const char* clear = nullptr;
  const char* el = nullptr;
  const char* ech = nullptr;
  const char* rep = nullptr;
  const char* sgr0 = nullptr;
  const char* setaf = nullptr;
  const char* setab = nullptr;
  const char* bold = nullptr;
  const char* blink = nullptr;
  const char* rev = nullptr;
  bool autoMargin = false;
  bool newlineGlitch = false;
  bool backColourErase = false;
};

// The attributes as the terminal has them (or as a cell needs them).
struct Attrs {
  int fg = kUnknownColour;
  int bg = kUnknownColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool known = false;  // false: anything may be set, only a reset makes it known
};

// The capabilities of one parameter that updates use, filled in ahead for 0 to 80.
enum FilledCap { kHpa, kVpa, kCuf, kCub, kCuu, kCud, kEch, kSetaf, kSetab, kFilledCaps };

struct Output {
  Capabilities caps;
  ColourMode mode = ColourMode::kNone;
  int rows = kScreenRows;
  int cols = kScreenCols;
  // Where the cursor is, when known (not after writing into the last column).
  bool cursorKnown = false;
  int cursorRow = 0;
  int cursorCol = 0;
  Attrs attrs;
  std::string glyphBytes[256];
  // sgr0 split into its plain SGR and what else it sets (the character set, which nothing
  // here changes afterwards: that part goes only where the attributes were unknown).
  std::string resetSgr;
  std::string resetBefore;
  std::string resetAfter;
  // The strings filled in once: with each parameter a screen update can give them (each when
  // it is first asked for, since few are ever wanted), and those without parameters.
  std::string filled[kFilledCaps][kScreenCols + 1];
  bool filledKnown[kFilledCaps][kScreenCols + 1] = {};
  std::string cupAt[kScreenRows][kScreenCols];
  bool cupKnown[kScreenRows][kScreenCols] = {};
  std::string home, cr, cuf1, cub1, cuu1, el, clear, bold, blink, rev;
};

Output output;

std::string* putTarget = nullptr;

int PutByte(int ch) {
  putTarget->push_back(static_cast<char>(ch));
  return ch;
}

}  // namespace

// The capability with its parameters, padding removed by tputs.
std::string Expand(const char* cap, int p1, int p2) {
  std::string text;
  if (cap == nullptr) return text;
  const char* filled = tiparm(cap, p1, p2);
  if (filled == nullptr) return text;
  putTarget = &text;
  tputs(filled, 1, PutByte);
  putTarget = nullptr;
  return text;
}

namespace {

const char* FilledCapString(int cap) {
  const Capabilities& caps = output.caps;
  const char* const strings[kFilledCaps] = {caps.hpa, caps.vpa, caps.cuf,   caps.cub,  caps.cuu,
                                            caps.cud, caps.ech, caps.setaf, caps.setab};
  return strings[cap];
}

void FillStrings() {
  for (auto& known : output.filledKnown) std::fill(std::begin(known), std::end(known), false);
  for (auto& known : output.cupKnown) std::fill(std::begin(known), std::end(known), false);
  const Capabilities& caps = output.caps;
  output.home = Expand(caps.home);
  output.cr = Expand(caps.cr);
  output.cuf1 = Expand(caps.cuf1);
  output.cub1 = Expand(caps.cub1);
  output.cuu1 = Expand(caps.cuu1);
  output.el = Expand(caps.el);
  output.clear = Expand(caps.clear);
  output.bold = Expand(caps.bold);
  output.blink = Expand(caps.blink);
  output.rev = Expand(caps.rev);
}

// The capability with its parameter; updates only ask for 0 to 80, filled in ahead.
std::string Filled(FilledCap cap, int n) {
  if (n < 0 || n > kScreenCols) return Expand(FilledCapString(cap), n);
  if (!output.filledKnown[cap][n]) {
    output.filled[cap][n] = Expand(FilledCapString(cap), n);
    output.filledKnown[cap][n] = true;
  }
  return output.filled[cap][n];
}

const std::string& CupAt(int row, int col) {
  if (!output.cupKnown[row][col]) {
    output.cupAt[row][col] = Expand(output.caps.cup, row, col);
    output.cupKnown[row][col] = true;
  }
  return output.cupAt[row][col];
}

bool IsBlank(uint8_t ch) {
  const char32_t glyph = Cp437ToUnicode(ch);
  return glyph == U' ' || glyph == 0xA0;
}

void PrepareGlyphs() {
  for (int byte = 0; byte < 256; ++byte) {
    std::string& bytes = output.glyphBytes[byte];
    bytes.clear();
    if (IsBlank(static_cast<uint8_t>(byte))) {
      bytes = " ";
      continue;
    }
    // A terminal whose character set lacks the glyph (a Latin-1 one has no frames) shows a
    // stand-in of one cell, so that the columns stay in place.
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(byte));
    if (!GlyphInLocale(glyph, bytes)) bytes = std::string(1, AsciiStandIn(glyph));
  }
}

int AnsiColour(int dosColour) {
  // The PC's colour order (blue is 1, red 4) in the ANSI one of setaf and setab (red is 1).
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[dosColour & 7];
}

// What the terminal must have set to show the attribute byte.
Attrs AttrsOf(uint8_t attr) {
  const int foreground = attr & 15;
  const int background = (attr >> 4) & 7;
  Attrs wanted;
  wanted.known = true;
  wanted.blink = (attr & 128) != 0 && output.caps.blink != nullptr;
  switch (output.mode) {
    case ColourMode::kSixteen:
      wanted.fg = AnsiColour(foreground) + (foreground >= 8 ? 8 : 0);
      wanted.bg = AnsiColour(background);
      break;
    case ColourMode::kEight:
      wanted.fg = AnsiColour(foreground);
      wanted.bg = AnsiColour(background);
      wanted.bold = foreground >= 8 && output.caps.bold != nullptr;
      break;
    case ColourMode::kNone:
      wanted.fg = wanted.bg = kDefaultColour;
      wanted.reverse = background != 0 && output.caps.rev != nullptr;
      wanted.bold = foreground >= 8 && output.caps.bold != nullptr;
      break;
  }
  return wanted;
}

bool SameAttrs(const Attrs& a, const Attrs& b) {
  return a.known && b.known && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse;
}

// A blank shows only its background (in reverse video, the reverse).
bool BlankLooksAlike(const Attrs& a, const Attrs& b) {
  return a.known && b.known && a.bg == b.bg && a.reverse == b.reverse;
}

// True when the terminal's present attributes show the cell as wanted.
bool ShowsAs(const Attrs& current, Cell cell) {
  const Attrs wanted = AttrsOf(cell.attr);
  return IsBlank(cell.ch) ? BlankLooksAlike(current, wanted) : SameAttrs(current, wanted);
}

// An SGR sequence as terminfo writes it: ESC [ digits and semicolons m.
bool IsPlainSgr(const std::string& text) {
  if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[' || text.back() != 'm') return false;
  for (size_t i = 2; i + 1 < text.size(); ++i)
    if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return false;
  return true;
}

// Joins the parts, putting runs of plain SGR sequences into one sequence.
void AppendJoined(std::string& out, const std::string* parts, size_t count) {
  std::string merged;
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    if (!IsPlainSgr(part)) {
      out += merged;
      merged.clear();
      out += part;
      continue;
    }
    if (merged.empty()) {
      merged = part;
    } else {
      merged.pop_back();  // the final m
      // A reset without parameters keeps its meaning among others only as 0.
      if (merged.size() == 2) merged += '0';
      merged += ';';
      merged.append(part, 2, std::string::npos);
    }
  }
  out += merged;
}

// Finds the plain SGR inside sgr0 and keeps what stands before and after it.
void SplitReset() {
  const std::string reset = Expand(output.caps.sgr0);
  output.resetSgr.clear();
  output.resetBefore = reset;
  output.resetAfter.clear();
  for (size_t at = reset.find("\x1b["); at != std::string::npos; at = reset.find("\x1b[", at + 1)) {
    const size_t end = reset.find('m', at);
    if (end == std::string::npos) break;
    const std::string candidate = reset.substr(at, end + 1 - at);
    if (!IsPlainSgr(candidate)) continue;
    output.resetSgr = candidate;
    output.resetBefore = reset.substr(0, at);
    output.resetAfter = reset.substr(end + 1);
    return;
  }
}

void ChangeAttrs(std::string& out, const Attrs& wanted) {
  Attrs& current = output.attrs;
  std::string parts[6];
  const bool mustReset = !current.known || (current.bold && !wanted.bold) ||
                         (current.blink && !wanted.blink) || (current.reverse && !wanted.reverse);
  // The rest of sgr0 only where the attributes were unknown, or where it has no plain SGR.
  const bool wholeReset = mustReset && (!current.known || output.resetSgr.empty());
  if (mustReset) {
    if (wholeReset) out += output.resetBefore;
    parts[0] = output.resetSgr;
    current = Attrs{};
    current.known = true;
    current.fg = current.bg = kDefaultColour;
  }
  if (wanted.bold && !current.bold) parts[1] = output.bold;
  if (wanted.blink && !current.blink) parts[2] = output.blink;
  if (wanted.reverse && !current.reverse) parts[3] = output.rev;
  if (wanted.fg >= 0 && wanted.fg != current.fg) parts[4] = Filled(kSetaf, wanted.fg);
  if (wanted.bg >= 0 && wanted.bg != current.bg) parts[5] = Filled(kSetab, wanted.bg);
  AppendJoined(out, parts, std::size(parts));
  if (wholeReset) out += output.resetAfter;
  current = wanted;
}

// Sets what the cell needs. A blank that needs a new background gets its whole attribute: the
// text after it mostly shares it, and the foreground then costs only a few bytes more.
void SetAttrsFor(std::string& out, Cell cell) {
  if (!ShowsAs(output.attrs, cell)) ChangeAttrs(out, AttrsOf(cell.attr));
}

std::string Repeat(const std::string& once, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += once;
  return text;
}

void KeepShorter(std::string& best, bool& have, std::string candidate) {
  if (!have || candidate.size() < best.size()) {
    best = std::move(candidate);
    have = true;
  }
}

// The cheapest way along the row from the column where the cursor is to col.
bool HorizontalMove(int fromCol, int col, std::string& best) {
  bool have = false;
  const Capabilities& caps = output.caps;
  if (col == fromCol) {
    best.clear();
    return true;
  }
  if (caps.hpa) KeepShorter(best, have, Filled(kHpa, col));
  if (col > fromCol) {
    const int steps = col - fromCol;
    if (caps.cuf) KeepShorter(best, have, Filled(kCuf, steps));
    if (caps.cuf1 && steps <= 4) KeepShorter(best, have, Repeat(output.cuf1, steps));
  } else {
    const int steps = fromCol - col;
    if (caps.cub) KeepShorter(best, have, Filled(kCub, steps));
    if (caps.cub1 && steps <= 4) KeepShorter(best, have, Repeat(output.cub1, steps));
  }
  if (caps.cr) {
    std::string fromLeft = output.cr;
    if (col == 0) {
      KeepShorter(best, have, fromLeft);
    } else if (caps.cuf) {
      KeepShorter(best, have, fromLeft + Filled(kCuf, col));
    }
  }
  return have;
}

// The same in the column where the cursor is. Line feeds are left out: whether one also
// returns the carriage depends on the terminal's line settings.
bool VerticalMove(int fromRow, int row, std::string& best) {
  bool have = false;
  const Capabilities& caps = output.caps;
  if (row == fromRow) {
    best.clear();
    return true;
  }
  if (caps.vpa) KeepShorter(best, have, Filled(kVpa, row));
  if (row < fromRow) {
    const int steps = fromRow - row;
    if (caps.cuu) KeepShorter(best, have, Filled(kCuu, steps));
    if (caps.cuu1 && steps <= 2) KeepShorter(best, have, Repeat(output.cuu1, steps));
  } else if (caps.cud) {
    KeepShorter(best, have, Filled(kCud, row - fromRow));
  }
  return have;
}

std::string CheapestMove(int row, int col) {
  std::string best = row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols
                         ? CupAt(row, col)
                         : Expand(output.caps.cup, row, col);
  bool have = !best.empty();
  if (row == 0 && col == 0 && output.caps.home) KeepShorter(best, have, output.home);
  if (!output.cursorKnown) return best;
  std::string vertical;
  std::string horizontal;
  if (VerticalMove(output.cursorRow, row, vertical) &&
      HorizontalMove(output.cursorCol, col, horizontal))
    KeepShorter(best, have, vertical + horizontal);
  return best;
}

void NoteGlyphWritten() {
  ++output.cursorCol;
  // In the last column the terminal waits to wrap; where the cursor is then differs.
  if (output.cursorCol >= output.cols) output.cursorKnown = false;
}

// Moves to (row, col) on the way through the changed cells; on the same row it may be cheaper
// to write the unchanged cells in between again, when the attributes set now show them.
void GoTo(std::string& out, int row, int col, const Cell* wanted) {
  if (output.cursorKnown && output.cursorRow == row && output.cursorCol == col) return;
  const std::string move = CheapestMove(row, col);
  if (wanted != nullptr && output.cursorKnown && output.cursorRow == row &&
      output.cursorCol < col) {
    std::string between;
    bool usable = true;
    for (int c = output.cursorCol; c < col && usable; ++c) {
      const Cell cell = wanted[row * kScreenCols + c];
      usable = ShowsAs(output.attrs, cell) && between.size() < move.size();
      between += output.glyphBytes[cell.ch];
    }
    if (usable && between.size() <= move.size()) {
      out += between;
      output.cursorCol = col;
      return;
    }
  }
  out += move;
  output.cursorKnown = true;
  output.cursorRow = row;
  output.cursorCol = col;
}

}  // namespace

void LoadTerminalOutput(int rows, int cols) {
  Capabilities& caps = output.caps;
  caps.cup = Capability("cup");
  caps.home = Capability("home");
  caps.hpa = Capability("hpa");
  caps.vpa = Capability("vpa");
  caps.cuf = Capability("cuf");
  caps.cuf1 = Capability("cuf1");
  caps.cub = Capability("cub");
  caps.cub1 = Capability("cub1");
  caps.cuu = Capability("cuu");
  caps.cuu1 = Capability("cuu1");
  caps.cud = Capability("cud");
  caps.cr = Capability("cr");
  caps.clear = Capability("clear");
  caps.el = Capability("el");
  caps.ech = Capability("ech");
  caps.rep = Capability("rep");
  caps.sgr0 = Capability("sgr0");
  caps.setaf = Capability("setaf");
  caps.setab = Capability("setab");
  caps.bold = Capability("bold");
  caps.blink = Capability("blink");
  caps.rev = Capability("rev");
  caps.autoMargin = tigetflag("am") > 0;
  caps.newlineGlitch = tigetflag("xenl") > 0;
  caps.backColourErase = tigetflag("bce") > 0;
  const int colours = tigetnum("colors");
  output.mode = ColourMode::kNone;
  // NO_COLOR set and not empty: the screens keep their contrast with bold and reverse alone.
  const char* noColour = std::getenv("NO_COLOR");
  const bool coloursRefused = noColour != nullptr && *noColour != '\0';
  if (caps.setaf != nullptr && caps.setab != nullptr && !coloursRefused) {
    if (colours >= 16) {
      output.mode = ColourMode::kSixteen;
    } else if (colours >= 8) {
      output.mode = ColourMode::kEight;
    }
  }
  PrepareGlyphs();
  SplitReset();
  FillStrings();
  SetTerminalOutputSize(rows, cols);
  ForgetTerminalOutputState();
}

void SetTerminalOutputSize(int rows, int cols) {
  output.rows = rows;
  output.cols = cols;
}

void ForgetTerminalOutputState() {
  output.cursorKnown = false;
  output.attrs = Attrs{};
}

bool CellsLookAlike(Cell a, Cell b) {
  if (a.ch == b.ch && a.attr == b.attr) return true;
  const Attrs first = AttrsOf(a.attr);
  const Attrs second = AttrsOf(b.attr);
  if (IsBlank(a.ch) && IsBlank(b.ch)) return BlankLooksAlike(first, second);
  return a.ch == b.ch && SameAttrs(first, second);
}

namespace {

// One update under way: what the terminal shows, what it is to show, and which cells must be
// written whatever the terminal shows (all of them after a clear to an unknown background).
struct Update {
  Cell* shown;
  const Cell* wanted;
  bool writeAll;
};

bool Changed(const Update& update, int index) {
  const Cell shown = update.shown[index];
  const Cell wanted = update.wanted[index];
  if (update.writeAll) return true;
  return (shown.ch != wanted.ch || shown.attr != wanted.attr) && !CellsLookAlike(shown, wanted);
}

// True when no cell of the row can differ: the bytes are the same.
bool RowUnchanged(const Update& update, int row) {
  const size_t at = static_cast<size_t>(row) * kScreenCols;
  return !update.writeAll &&
         std::memcmp(update.shown + at, update.wanted + at, kScreenCols * sizeof(Cell)) == 0;
}

// A terminal with background colour erase fills erased cells with the background set now.
bool ErasesWithColour() { return output.caps.backColourErase && output.mode != ColourMode::kNone; }

bool ErasingShows(Cell cell) {
  return IsBlank(cell.ch) && !output.attrs.reverse && ShowsAs(output.attrs, cell);
}

// Writing into the terminal's last cell would scroll a terminal without the newline glitch.
int WritableCols(int row) {
  const bool lastRow = row == output.rows - 1;
  return lastRow && output.caps.autoMargin && !output.caps.newlineGlitch ? output.cols - 1
                                                                         : output.cols;
}

void MarkShown(const Update& update, int row, int from, int to) {
  for (int col = from; col < to; ++col)
    update.shown[row * kScreenCols + col] = update.wanted[row * kScreenCols + col];
}

// From the cursor at (row, col) on a blank that erasing shows: the bytes that erase to the
// end of the line or a run of characters, when that is shorter than writing the blanks.
// Returns the columns they do, 0 when writing is cheaper.
int EraseRun(const Update& update, int row, int col, std::string& bytes) {
  int end = col;
  int lastChanged = col;
  while (end < kScreenCols && ErasingShows(update.wanted[row * kScreenCols + end])) {
    if (Changed(update, row * kScreenCols + end)) lastChanged = end;
    ++end;
  }
  const size_t blanks = static_cast<size_t>(lastChanged - col) + 1;
  if (end == kScreenCols && output.cols == kScreenCols && output.caps.el != nullptr) {
    bytes = output.el;
    if (bytes.size() < blanks) return end - col;
  }
  if (output.caps.ech == nullptr || blanks < 2) return 0;
  bytes = Filled(kEch, static_cast<int>(blanks));
  // The cursor stays: the next cell written costs a move that the blanks would not.
  const int next = col + static_cast<int>(blanks);
  const size_t move = next < kScreenCols ? CheapestMove(row, next).size() : 0;
  return bytes.size() + move < blanks ? static_cast<int>(blanks) : 0;
}

// From the cursor at (row, col): a run of the same one-byte glyph in the attributes set now,
// written once and repeated, when that is shorter. Returns the columns written, 0 when none.
int RepeatRun(const Update& update, int row, int col) {
  const Cell first = update.wanted[row * kScreenCols + col];
  const std::string& glyph = output.glyphBytes[first.ch];
  if (output.caps.rep == nullptr || glyph.size() != 1 || glyph[0] < ' ' || glyph[0] > '~') return 0;
  const int limit = std::min(WritableCols(row), kScreenCols);
  int end = col + 1;
  int lastChanged = col;
  while (end < limit) {
    const Cell cell = update.wanted[row * kScreenCols + end];
    if (output.glyphBytes[cell.ch] != glyph || !ShowsAs(output.attrs, cell)) break;
    if (Changed(update, row * kScreenCols + end)) lastChanged = end;
    ++end;
  }
  return lastChanged - col + 1;
}

// The screen's rows that the terminal has.
int RowsShown() { return std::min(kScreenRows, output.rows); }

void AppendChangedCells(std::string& out, const Update& update) {
  const bool erase = ErasesWithColour();
  for (int row = 0; row < RowsShown(); ++row) {
    if (RowUnchanged(update, row)) continue;
    const int writable = std::min(WritableCols(row), kScreenCols);
    for (int col = 0; col < kScreenCols; ++col) {
      const int index = row * kScreenCols + col;
      const Cell cell = update.wanted[index];
      if (!Changed(update, index)) continue;
      if (col >= writable) {
        update.shown[index] = cell;
        continue;
      }
      GoTo(out, row, col, update.wanted);
      SetAttrsFor(out, cell);
      std::string erasing;
      const int erased = erase && ErasingShows(cell) ? EraseRun(update, row, col, erasing) : 0;
      if (erased > 0) {
        out += erasing;
        MarkShown(update, row, col, col + erased);
        col += erased - 1;
        continue;
      }
      const int run = RepeatRun(update, row, col);
      if (run >= 2) {
        const std::string repeat = Expand(output.caps.rep, output.glyphBytes[cell.ch][0], run);
        if (static_cast<int>(repeat.size()) < run) {
          out += repeat;
          MarkShown(update, row, col, col + run);
          output.cursorCol += run - 1;
          NoteGlyphWritten();
          col += run - 1;
          continue;
        }
      }
      update.shown[index] = cell;
      out += output.glyphBytes[cell.ch];
      NoteGlyphWritten();
    }
  }
}

// The background that most blanks of the screen have, as the attribute of one such blank;
// false when no cell is blank.
bool CommonBlank(const Cell* wanted, Cell& blank) {
  int count[8] = {};
  int firstAt[8];
  for (int& at : firstAt) at = -1;
  for (int index = 0; index < RowsShown() * kScreenCols; ++index) {
    if (!IsBlank(wanted[index].ch)) continue;
    const int background = (wanted[index].attr >> 4) & 7;
    if (count[background]++ == 0) firstAt[background] = index;
  }
  const int best = static_cast<int>(std::max_element(count, count + 8) - count);
  if (count[best] == 0) return false;
  blank = wanted[firstAt[best]];
  return true;
}

}  // namespace

void AppendScreenUpdate(std::string& out, Cell* shown, const Cell* wanted, bool wholeScreen) {
  Update update{shown, wanted, false};
  if (wholeScreen) {
    // The clear leaves the cursor at the top left. Erasing in colour makes the clear itself
    // draw the most common background (set alone: a blank shows nothing of the rest); elsewhere
    // its colour is unknown, and every cell goes.
    Cell blank;
    const bool colourClear = ErasesWithColour() && CommonBlank(wanted, blank);
    Attrs clearing = AttrsOf(colourClear ? blank.attr : wanted[0].attr);
    if (colourClear) {
      clearing.fg = kDefaultColour;
      clearing.bold = clearing.blink = false;
    }
    ChangeAttrs(out, clearing);
    out += output.clear;
    output.cursorKnown = true;
    output.cursorRow = output.cursorCol = 0;
    if (colourClear) {
      std::fill(shown, shown + kCellCount, blank);
    } else {
      update.writeAll = true;
    }
  }
  AppendChangedCells(out, update);
  // Every other cell looks alike already; the shown screen keeps the program's own cells.
  std::copy(wanted, wanted + kCellCount, shown);
}

void AppendCursorMove(std::string& out, int row, int col) { GoTo(out, row, col, nullptr); }

const std::string& GlyphBytes(uint8_t ch) { return output.glyphBytes[ch]; }

std::string AttributeBytesFromNormal(uint8_t attr) {
  const Attrs kept = output.attrs;
  output.attrs = Attrs{};  // unknown: the bytes start with a reset
  std::string text;
  ChangeAttrs(text, AttrsOf(attr));
  output.attrs = kept;
  return text;
}

void AppendAttributeReset(std::string& out) {
  const Attrs& current = output.attrs;
  if (current.known && current.fg == kDefaultColour && current.bg == kDefaultColour &&
      !current.bold && !current.blink && !current.reverse)
    return;
  out += Expand(output.caps.sgr0);
  output.attrs = Attrs{};
  output.attrs.known = true;
  output.attrs.fg = output.attrs.bg = kDefaultColour;
}

bool WriteToTerminal(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, 1000) > 0) continue;
      }
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}
