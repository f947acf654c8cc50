// The prompts of lists shown a page at a time.
#pragma once

#include <string>

#include "console/field_input.h"

// "More? : [Y/N] [Enter] = Yes : "; returns the upper-case answer (empty for Enter).
std::string MorePrompt();
// "Page p Of n : " with its choices; returns the answer and how it ended.
FieldResult PagePrompt(int page, int pageCount);
// Asks and moves: "P" steps itemsShown back a page, "Q" or Esc sets page 0, anything else
// page + 1.
void PageStep(int& page, int pageCount, int itemsPerPage, int& itemsShown);
