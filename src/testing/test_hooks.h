// What tests set about the machine: where the program is and what time it is.
#pragma once

#include <string_view>

// Tests put the program directory elsewhere; an empty text returns to the program file's own.
void SetProgramDirForTests(std::string_view dir);
// Tests fix the clock (an empty time reads as 12:00:00); an empty date returns to the real
// clock. Starting the headless console returns to it too.
void SetClock(std::string_view date, std::string_view time);
