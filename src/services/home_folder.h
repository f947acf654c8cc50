// The folder that holds KAVEL.CFG and the work directories. A copied folder or a build keeps
// them beside the program; an installed copy, or a program folder the user cannot write, keeps
// them in the user's own data folder, the program's own folder ("tallyroom" on Linux,
// "Tallyroom" on Windows) in the one the system keeps for programs' data (platform/paths.h).
#pragma once

#include <string>
#include <string_view>

// The file that the install step writes beside the executable.
constexpr std::string_view kInstallMarkerName = "tallyroom.installed";

// True when the program in programFileDir keeps its files in the user's data folder: the
// install marker is there, or the user cannot write the folder. Fails when either cannot be
// told.
bool UsesUserDataFolder(std::string_view programFileDir);

// The program's own folder in the system's data folder of the user; empty when the system does
// not say where that is.
std::string UserDataFolder();

// Creates the folder and any missing parents, each with mode 0700; a folder that exists is
// left as it is. 0 on success, else the DOS error code of the first step that failed.
int MakePrivateFolder(std::string_view folder);
