// The prompts with which the player moves through a list shown a page at a time.
#include "console/paging.h"

#include "console/field_input.h"
#include "services/colours.h"
#include "services/screen.h"
#include "services/text_forms.h"

std::string MorePrompt() {
  PrintLine();
  ShowPrompt("More? : [Y/N] [Enter] = Yes : ", "G");
  std::string answer = ReadField(1).text;
  PrintLine();
  return answer;
}

FieldResult PagePrompt(int page, int pageCount) {
  // On black like the rest of the prompt: the list's last row may have left a white or cyan
  // background, on which the bright white page numbers could not be read.
  SetColour(kLightGreen, kBlack);
  Print("Page ");
  SetForeground(kBrightWhite);
  Print(IntText(static_cast<int16_t>(page)));
  SetForeground(kLightGreen);
  Print(" Of ");
  SetForeground(kBrightWhite);
  Print(IntText(static_cast<int16_t>(pageCount)));
  SetForeground(kLightGreen);
  Print(" : ");
  if (page < pageCount) ShowPrompt("[N]ext Page, ", "Y");
  if (page > 1) ShowPrompt("[P]revious Page, ", "Y");
  if (page < pageCount) ShowPrompt("[Q]uit, ", "Y");
  ShowPrompt("[Enter] = ", "Y");
  ShowPrompt(page < pageCount ? "Next : " : "Quit : ", "Y");
  FieldResult answer = ReadField(1);
  PrintLine();
  return answer;
}

void PageStep(int& page, int pageCount, int itemsPerPage, int& itemsShown) {
  PrintLine();
  const FieldResult answer = PagePrompt(page, pageCount);
  const bool quit = answer.ending == FieldEnd::kEscape || answer.text == "Q";
  if (quit) {
    page = 0;
  } else if (answer.text == "P") {
    if (itemsPerPage < 1) {
      itemsShown = 0;  // no page size to step back by: start the list again
    } else if (itemsShown % itemsPerPage != 0) {
      itemsShown = itemsShown - itemsShown % itemsPerPage - itemsPerPage;
    } else {
      itemsShown -= 2 * itemsPerPage;
    }
    if (itemsShown < 0) itemsShown = 0;
    --page;
  } else {
    ++page;
  }
}
