// Where the program file and its archiver helpers are, and where this run keeps KAVEL.CFG and
// the four work directories.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/child_program.h"
#include "shell/run_state.h"

// The directory that holds the program file and its archiver helpers. KAVEL.CFG and the work
// directories live in run.programDir (see ProgramFolder).
std::string ProgramDirectory();
// The helper program of that name (an archiver) beside the program file, with its arguments.
ChildCommand HelperCommand(std::string_view baseName, std::vector<std::string> arguments);

// The program file's own folder for a copied folder or a build; for an installed copy or a
// folder the user cannot write, the user's data folder, created on first start. Ends the
// program with a message when that folder is not known or cannot be made.
std::string ProgramFolder(std::string_view programFileDir);

// Holds KAVEL.LCK in the folder for the rest of the run, so that a second copy started on the
// same folder does not take the first one's bets for those of a run that did not finish. Ends
// the program with a message when another copy holds it or the lock file cannot be used.
void LockProgramFolder(std::string_view folder);
// Every start empties the work directories: one that is a link would empty the folder it leads
// to, and the bets would be written there. Ends the program with a message when one is a link.
void EndIfAWorkDirectoryIsALink(RunState& run);
