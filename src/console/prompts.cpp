// The coloured prompt, the one-line field read after it, and the colours of list rows.
#include <algorithm>
#include <string>

#include "console/field_input.h"
#include "services/colours.h"
#include "services/files.h"
#include "services/screen.h"
#include "services/text_forms.h"

// Colours a prompt by its punctuation, one character at a time: brackets and separators come out
// yellow, and text after [ - / or , turns light red. In "[Y/N]" the Y and N are light red, the
// rest yellow. A mode other than G or Y starts in the current colour.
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
        // A colon with at most one character after it, as at a prompt's end, leaves the colour as
        // it stands.
        if (position + 1 < n) SetColour(kYellow, kBlack);
        break;
      case '[':
      case '-':
      case '/':
      case ',':
        SetColour(kYellow, kBlack);
        Print(text.substr(i, 1));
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

FieldResult ReadUpperCaseField(int maxLength, bool finishWhenFull) {
  FieldOptions options;
  options.classMask = kClassLetter | kClassDigit | kClassOther;
  options.attr = MakeAttr(kBrightWhite, kBlack);
  options.fill = ' ';
  options.finishWhenFull = finishWhenFull;
  FieldResult answer = EditField({}, maxLength, options);
  PrintLine();
  // Upper case lets callers test one form of a letter, as PageStep does with "Q" and "P".
  answer.text = UpperCase(answer.text);
  return answer;
}

}  // namespace

FieldResult ReadField(int maxLength) { return ReadUpperCaseField(maxLength, true); }

FieldResult ReadFieldUntilEnter(int maxLength) { return ReadUpperCaseField(maxLength, false); }

void RowColours(int index, int scheme) {
  struct Pair {
    int foreground, background;
  };
  static constexpr Pair kEven[] = {
      {kLightCyan, kBlue}, {kYellow, kBlue}, {kBlack, kGreen}, {kBlack, kBrown}, {kBlack, kCyan}};
  static constexpr Pair kOdd[] = {
      {kBlack, kCyan}, {kBlack, kWhite}, {kBlack, kWhite}, {kBlack, kWhite}, {kBlack, kWhite}};
  // Another scheme leaves the colours alone and would index outside the tables. Index 3 with
  // scheme 2 takes kOdd[1], black on white.
  if (scheme < 1 || scheme > 5) return;
  const Pair pair = (index % 2 == 0) ? kEven[scheme - 1] : kOdd[scheme - 1];
  SetColour(pair.foreground, pair.background);
}
