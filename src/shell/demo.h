// The try-out: a sample season in a folder of its own, made fresh for each start, so that the
// program can be seen at work without a board and without touching the player's own folders.
#pragma once

#include <string>

// Makes the folder (its download and upload folders, KAVEL.CFG naming them) in the system's
// folder for temporary files and writes the sample season dated the day ("YYYY-MM-DD", today
// when empty) into its download folder with the season builder beside the program. False with
// the reason in problem when any step fails; what was made stays for the player to look at.
bool PrepareDemoFolder(const std::string& date, std::string& folder, std::string& problem);

// A demo dated a day ("YYYY-MM-DD") runs as on that day: its first games are played and
// closed, the rest open, at any date of the clock.
void DateTheDemo(const std::string& date);

// Where the demo's upload packets go.
std::string DemoUploadFolder(const std::string& folder);
