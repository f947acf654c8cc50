#!/usr/bin/env python3
"""The cells of two tmux panes compared: glyph, foreground and background of each.

Usage: cell_grid.py LINUX_CAPTURE WINDOWS_CAPTURE [COLUMNS ROWS]
Each capture is the output of `tmux capture-pane -e -p -N` of a pane of 80 x 25, or of the
size given. Exits 0 when
every cell matches, 1 with the differing cells listed (row and column counted from 1).

What the two consoles show differently by their nature, and is therefore not a difference:
- Blink. The Linux terminal is told to blink (SGR 5); the Windows console has no blink, so the
  program shows its blinking cells and hides them (foreground as background) by turns. A
  blinking cell matches when its Windows foreground is its own or, hidden, its background.
- The foreground of a blank, blinking or not. Wine paints a run of blanks without switching
  to their foreground, and a blank shows none.
- The terminal's default colours. Wine paints the console's own default, light grey on
  black, in the terminal's default colours (SGR 0), and then keeps that background while only
  the foreground changes; the Linux program names black and light grey. A default foreground
  is taken as light grey and a default background as black.
"""
import re
import sys

ROWS, COLS = (int(sys.argv[4]), int(sys.argv[3])) if len(sys.argv) > 4 else (25, 80)
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
DEFAULT_FG, DEFAULT_BG = 7, 0


class Pen:
    def __init__(self):
        self.fg, self.bg, self.blink = None, None, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.__init__()
            elif code == 5:
                self.blink = True
            elif code == 25:
                self.blink = False
            elif 30 <= code <= 37:
                self.fg = code - 30
            elif 90 <= code <= 97:
                self.fg = code - 90 + 8
            elif code == 39:
                self.fg = None
            elif 40 <= code <= 47:
                self.bg = code - 40
            elif 100 <= code <= 107:
                self.bg = code - 100 + 8
            elif code == 49:
                self.bg = None
            elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                if code == 38:
                    self.fg = codes[i + 2]
                else:
                    self.bg = codes[i + 2]
                i += 2
            i += 1


def grid(text):
    """25 rows of 80 cells (glyph, foreground, background, blink); tmux carries the pen from
    one row to the next."""
    pen = Pen()
    rows = []
    for line in text.split("\n")[:ROWS]:
        cells = []
        at = 0
        for match in SGR.finditer(line):
            for ch in line[at:match.start()]:
                cells.append(cell(ch, pen))
            pen.apply(match.group(1))
            at = match.end()
        for ch in line[at:]:
            cells.append(cell(ch, pen))
        rows.append((cells + [(" ", DEFAULT_FG, DEFAULT_BG, False)] * COLS)[:COLS])
    while len(rows) < ROWS:
        rows.append([(" ", DEFAULT_FG, DEFAULT_BG, False)] * COLS)
    return rows


def cell(ch, pen):
    fg = DEFAULT_FG if pen.fg is None else pen.fg
    bg = DEFAULT_BG if pen.bg is None else pen.bg
    return (ch, fg, bg, pen.blink)


def same(linux, windows):
    (lch, lfg, lbg, lblink), (wch, wfg, wbg, _) = linux, windows
    if lch != wch or lbg != wbg:
        return False
    if lch == " ":
        return True
    return wfg == lfg or (lblink and wfg == lbg)


def differences(linux_text, windows_text):
    linux, windows = grid(linux_text), grid(windows_text)
    found = []
    for r in range(ROWS):
        for c in range(COLS):
            if not same(linux[r][c], windows[r][c]):
                found.append((r + 1, c + 1, linux[r][c], windows[r][c]))
    return found


def describe(cell_):
    ch, fg, bg, blink = cell_
    return "%r fg %d bg %d%s" % (ch, fg, bg, " blink" if blink else "")


def main():
    with open(sys.argv[1], encoding="utf-8") as a, open(sys.argv[2], encoding="utf-8") as b:
        found = differences(a.read(), b.read())
    for row, col, linux, windows in found[:40]:
        print("row %2d col %2d: linux %s, windows %s" % (row, col, describe(linux), describe(windows)))
    if len(found) > 40:
        print("... and %d cells more" % (len(found) - 40))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
