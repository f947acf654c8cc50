// The first stretch of the run: title, program directory, KAVEL.CFG and the work directories.
#pragma once

#include <string_view>

// Runs the start-up once: ends the program when a directory is missing or cannot be made, or
// when the upload directory cannot be written; delivers the bets an interrupted run left in the
// work directories before it empties them.
void StartUp();
// Deletes every ordinary file in the directory; ends the program when one cannot be deleted.
void ClearWorkDirectory(std::string_view dir);
