// The coloured prompt, the one-line field read after it, and the colours of list rows.
#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"

// A colour set by one character holds for those after it: in "[N]ext" the brackets are yellow, N
// is light red and "ext" is yellow again. Any mode other than "G" or "Y" starts in the current
// colours.
void ShowPrompt(std::string_view text, std::string_view mode) {
  if (mode == "G") SetColour(kLightGreen, kBlack);
  if (mode == "Y") SetColour(kYellow, kBlack);
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char ch = text[i];
    const size_t position = i + 1;
    switch (ch) {
      case ':':
        Print(text.substr(i, 1));
        // A colon that is last or second to last, as in "Next : ", leaves the colour alone, since
        // no further text follows it.
        if (position + 1 < n) SetColour(kYellow, kBlack);
        break;
      case '[':
      case '-':
      case '/':
      case ',':
        SetColour(kYellow, kBlack);
        Print(text.substr(i, 1));
        // Red lasts until the next bracket or inner colon, so both letters of "[Y/N]" stand out.
        SetColour(kLightRed, kBlack);
        break;
      case ']':
        SetColour(kYellow, kBlack);
        Print(text.substr(i, 1));
        break;
      default: Print(text.substr(i, 1)); break;
    }
  }
}

namespace {

std::string ReadUpperCaseField(int maxLength, bool finishWhenFull, int& lastKey) {
  // SINPUT reads these settings once as it starts, so they must be set before the call.
  SetEditorSettings1(" ", 0, 0, 0, 1);
  SetEditorSettings2(0, finishWhenFull ? 1 : 0);
  SetEditorSettings3(1, 0);
  // The buffer's length is the field's width; a negative maxLength becomes an empty field instead
  // of a huge size.
  std::string buffer(static_cast<size_t>(std::max(maxLength, 0)), ' ');
  int used = 0;
  constexpr int kLettersDigitsAndSigns = 1 + 2 + 4;
  SINPUT(buffer, used, kLettersDigitsAndSigns, false, MakeAttr(kBrightWhite, kBlack), lastKey);
  // SINPUT puts the cursor back at the field's start, so the line is ended here.
  PrintLine();
  return UpperCase(buffer.substr(0, static_cast<size_t>(used)));
}

}  // namespace

std::string ReadField(int maxLength, int& lastKey) {
  return ReadUpperCaseField(maxLength, true, lastKey);
}

std::string ReadFieldUntilEnter(int maxLength, int& lastKey) {
  return ReadUpperCaseField(maxLength, false, lastKey);
}

void RowColours(int index, int scheme) {
  struct Pair {
    int foreground, background;
  };
  static constexpr Pair kEven[] = {
      {kLightCyan, kBlue}, {kYellow, kBlue}, {kBlack, kGreen}, {kBlack, kBrown}, {kBlack, kCyan}};
  static constexpr Pair kOdd[] = {
      {kBlack, kCyan}, {kBlack, kWhite}, {kBlack, kWhite}, {kBlack, kWhite}, {kBlack, kWhite}};
  // An unknown scheme leaves the current colours as they are and keeps the table index in range.
  if (scheme < 1 || scheme > 5) return;
  const Pair pair = (index % 2 == 0) ? kEven[scheme - 1] : kOdd[scheme - 1];
  SetColour(pair.foreground, pair.background);
}
