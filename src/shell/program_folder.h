// Where the program file and its archiver helpers are, and where this run keeps KAVEL.CFG and
// the four work directories.
#pragma once

#include <string>
#include <string_view>

// The directory that holds the program file and its archiver helpers. KAVEL.CFG and the work
// directories live in runState.programDir (see ProgramFolder).
std::string ProgramDirectory();

// The program file's own folder for a copied folder or a build; for an installed copy or a
// folder the user cannot write, the user's data folder, created on first start. Ends the
// program with a message when that folder is not known or cannot be made.
std::string ProgramFolder(std::string_view programFileDir);
