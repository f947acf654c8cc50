/*
 * Draws a framed box into the screen cells, either at once or growing from its middle. WINDMAN
 * takes the box's inner area, so the frame lies one cell outside it, and hands each size to
 * DrawBox, which writes the frame, title, blank interior and shadow. The text goes through
 * WriteClipped on its way to the screen. Nothing under the box is saved here, so its old contents
 * are lost unless the caller has kept them.
 */
#include "console/window.h"

#include <algorithm>
#include <string>

#include "services/screen.h"

namespace {

struct FrameChars {
  uint8_t topLeft, topFill, topRight, leftSide, rightSide, bottomLeft, bottomFill, bottomRight;
};

// An unknown style gives a frame of spaces: no lines show, but the box takes up the same cells.
FrameChars FrameFor(int16_t style) {
  switch (style) {
    case 1: return {218, 196, 191, 179, 179, 192, 196, 217};
    case 2: return {201, 205, 187, 186, 186, 200, 205, 188};
    case 3: return {214, 196, 183, 186, 186, 211, 196, 189};
    case 4: return {213, 205, 184, 179, 179, 212, 205, 190};
    case 5: return {220, 220, 220, 221, 222, 223, 223, 223};
    default: return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

std::string EdgeLine(uint8_t first, uint8_t fill, uint8_t last, int innerWidth) {
  std::string line(1, static_cast<char>(first));
  // A negative inner width counts as zero, since the cast to size_t would turn it into a huge
  // length.
  line.append(static_cast<size_t>(std::max(innerWidth, 0)), static_cast<char>(fill));
  line += static_cast<char>(last);
  return line;
}

// A box partly off the screen is cut at the screen's edges: nothing wraps into the next row
// and nothing is written outside the 25 x 80 cells.
void WriteClipped(std::string_view text, int row, int col, uint8_t attr) {
  if (row < 1 || row > kScreenRows) return;
  if (col < 1) {
    // With col -1 the cells at -1 and 0 are off the screen, so two characters are dropped and the
    // rest starts at column 1.
    const auto skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  if (col > kScreenCols) return;
  const int columnsLeft = kScreenCols - col + 1;
  text = text.substr(0, static_cast<size_t>(columnsLeft));
  WriteAt(text, row, col, attr);
}

struct Box {
  int top, left, bottom, right;
};

void DrawBox(const Box& box, int16_t frameStyle, uint8_t attr, int16_t shadow, int16_t titleColour,
             int16_t background, std::string_view title) {
  const int r1 = box.top, c1 = box.left, r2 = box.bottom, c2 = box.right;
  const int inner = c2 - c1 + 1;
  const FrameChars f = FrameFor(frameStyle);
  std::string topLine = EdgeLine(f.topLeft, f.topFill, f.topRight, inner);
  const std::string middleLine = EdgeLine(f.leftSide, ' ', f.rightSide, inner);
  const std::string bottomLine = EdgeLine(f.bottomLeft, f.bottomFill, f.bottomRight, inner);

  std::string titleShown;
  if (!title.empty() && topLine.size() >= 4) {
    // Four cells are kept for the corners and brackets: an inner width of 10 makes a 12-character
    // line and leaves the title 8.
    titleShown = std::string(title.substr(0, topLine.size() - 4));
    const std::string bracketed = "[" + titleShown + "]";
    topLine.replace(1, bracketed.size(), bracketed);
  }
  WriteClipped(topLine, r1 - 1, c1 - 1, attr);
  // Writes the title again over its copy in the top line to give it its own colour; the brackets
  // keep the frame's.
  if (!titleShown.empty())
    WriteClipped(titleShown, r1 - 1, c1 + 1, MakeAttr(titleColour, background));
  for (int row = r1; row <= r2; ++row) WriteClipped(middleLine, row, c1 - 1, attr);
  WriteClipped(bottomLine, r2 + 1, c1 - 1, attr);

  const int k = c1 - 3;
  // The value picks the place: -1 and -2 recolour two columns left of the frame and the row below
  // it, -3 and less the right side and below. A positive value writes characters on the left and
  // below, with itself as the attribute; 0 draws no shadow.
  if (shadow == -1 || shadow == -2) {
    // The shadow's cells turn black on black, or dark grey on black.
    const uint8_t shade = MakeAttr(shadow == -1 ? kBlack : kDarkGrey, kBlack);
    FillAttr(r1, k, r2 + 1, k + 1, shade);
    FillAttr(r2 + 2, k, r2 + 2, c2 - 1, shade);
  } else if (shadow <= -3) {
    const uint8_t shade = MakeAttr(kDarkGrey, kBlack);
    FillAttr(r1, c2 + 2, r2 + 1, c2 + 3, shade);
    FillAttr(r2 + 2, c1 + 1, r2 + 2, c2 + 3, shade);
  } else if (shadow > 0) {
    const auto shadeAttr = static_cast<uint8_t>(shadow & 0xFF);
    const std::string side(2, static_cast<char>(176));
    for (int row = r1; row <= r2 + 1; ++row) WriteClipped(side, row, k, shadeAttr);
    const std::string under(static_cast<size_t>(std::max(c2 - c1 + 3, 0)), static_cast<char>(176));
    WriteClipped(under, r2 + 2, k, shadeAttr);
  }
}

}  // namespace

void WINDMAN(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t frameStyle,
             int16_t foreground, int16_t background, int16_t explode, int16_t shadow,
             int16_t titleColour, std::string_view title) {
  const uint8_t attr = MakeAttr(foreground, background);
  const Box target{top, left, bottom, right};
  if (explode == 0) {
    DrawBox(target, frameStyle, attr, shadow, titleColour, background, title);
    return;
  }
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // With an even size the edges start crossed: rows 5 to 14 begin with top 10 and bottom 9. The
  // loop steps before it draws, so they are in order by then.
  Box current{top + height / 2, left + width / 2, bottom - height / 2, right - width / 2};
  int rowStep = 1;
  int colStep = 1;
  // A box with no rows or columns has no sensible ratio; it grows one cell a step.
  if (width < height) {
    if (width > 0) rowStep = (width / 2 + height) / width;
  } else if (height > 0) {
    // The rounded ratio lets both directions finish at about the same time: 40 columns by 10 rows
    // gives (5 + 40) / 10 = 4 columns a step, and both need 5 steps.
    colStep = (height / 2 + width) / height;
  }
  rowStep = std::max(rowStep, 1);
  colStep = std::max(colStep, 1);
  for (;;) {
    // Holding each edge at its target matters because the loop ends only when all four are exactly
    // equal to it.
    current.top = std::max(current.top - rowStep, target.top);
    current.left = std::max(current.left - colStep, target.left);
    current.bottom = std::min(current.bottom + rowStep, target.bottom);
    current.right = std::min(current.right + colStep, target.right);
    DrawBox(current, frameStyle, attr, shadow, titleColour, background, title);
    // A negative explode still grows the box, but without a wait between steps.
    if (explode > 0) WaitRetrace(explode);
    if (current.top == target.top && current.left == target.left &&
        current.bottom == target.bottom && current.right == target.right)
      break;
  }
}

void WINDMAN3(WindowParams& params, std::string_view title) {
  WINDMAN(params.top, params.left, params.bottom, params.right, params.frameStyle,
          params.foreground, params.background, params.explode, params.shadow, params.titleColour,
          title);
}
